#pragma once

#include <QString>
#include <functional>

// How far a long report has come, for a progress dialog: the step under way,
// done of total. Returns false when the user has stopped it.
using ReportProgress = std::function<bool(const QString &step, int done, int total)>;

// Thrown out of a step the user stopped; whoever started the step reports it.
struct ReportCancelled
{
};

namespace ReportStep {
inline const QString Reading = QStringLiteral("Die Daten werden gelesen …");
inline const QString Layout = QStringLiteral("Die Seiten werden umbrochen …");
inline const QString Writing = QStringLiteral("Die Seiten werden geschrieben …");
inline const QString Printing = QStringLiteral("Die Seiten werden gedruckt …");
inline const QString Preview = QStringLiteral("Die Vorschau wird aufgebaut …");
} // namespace ReportStep

// Reports a step's progress; throws ReportCancelled when the user stopped it.
inline void reportProgress(const ReportProgress &progress, const QString &step, int done, int total)
{
    if (progress && !progress(step, done, total))
        throw ReportCancelled{};
}

/*
 * Fuzzes the report templates. LLVMFuzzerInitialize builds a small database once: two customers,
 * one article and an invoice of two lines. It reopens the fixture on that invoice and keeps its
 * data sets, globals and VAT rates in a static struct that every later input shares. Each input is
 * parsed as a template, and a refused one must name a reason. An accepted one is rendered against
 * the shared context, and a failed render must also name one; a silent failure aborts, which the
 * fuzzer reports as a crash.
 */
#include "../printing/PrintFixture.h"
#include "FuzzEnvironment.h"
#include "printing/CompanyData.h"
#include "printing/ReportDataSets.h"
#include "printing/ReportGlobals.h"
#include "printing/ReportTemplate.h"

#include <cstdlib>

// A report template: parsed, and when it is valid rendered on a small database with a document, its
// line items, customers and articles, every data set and variable in reach.

namespace {

// Lives as long as the process, so the database and everything read from it are built only once.
struct TemplateFuzzing
{
    PrintFixture fixture;
    std::unique_ptr<ReportDataSets> sets;
    QHash<QString, QString> globals;
    MustacheData vatRates;
};
TemplateFuzzing *fuzzing = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzEnvironment::start(argc, argv);
    static TemplateFuzzing instance;
    fuzzing = &instance;
    PrintFixture &fx = instance.fixture;
    if (!fx.opened())
        std::abort();
    fx.insert(QStringLiteral("tblKunden"), {{QStringLiteral("Firma"), QStringLiteral("Müller GmbH")},
                                            {QStringLiteral("Name"), QStringLiteral("Müller")},
                                            {QStringLiteral("PLZ"), QStringLiteral("80331")}});
    // Gives templates a company name with HTML characters and an ampersand to render.
    fx.insert(QStringLiteral("tblKunden"), {{QStringLiteral("Firma"), QStringLiteral("<b>Adler & Söhne</b>")}});
    fx.insert(QStringLiteral("tblArtikel"), {{QStringLiteral("Artikelnummer"), QStringLiteral("A-1")},
                                             {QStringLiteral("Artikelbezeichnung"), QStringLiteral("Beratung")}});
    const int id = fx.addInvoice(QStringLiteral("RE-2024-0001"),
                                 {{QStringLiteral("Beratung"), 2, 600.0, 19}, {QStringLiteral("Fachbuch"), 1, 50, 7}});
    // Reopened on the new invoice before the data sets and globals are built, so that they see it.
    fx.reopenOn(id);
    instance.sets = std::make_unique<ReportDataSets>(fx.dm());
    instance.globals = ReportGlobals::make(fx.dm(), CompanyData::load(fx.dm().db));
    instance.vatRates = ReportGlobals::vatRates(fx.dm());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ReportTemplate report;
    QString error;
    if (!report.setSource(FuzzEnvironment::text(data, size), &error)) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    (void)report.mainDataSet();
    ReportContext context(*fuzzing->sets, fuzzing->globals);
    context.setList(QStringLiteral("UStSaetze"), fuzzing->vatRates);
    QString html;
    if (!report.render(context, &html, &error) && error.isEmpty())
        std::abort();
    return 0;
}

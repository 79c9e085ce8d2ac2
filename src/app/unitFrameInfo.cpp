/*
 * Builds the info screen as one column of labels in the frame's content layout: a large bold
 * product name, a version label that stays empty until setVersionLine fills it, a notice, and a
 * link that is opened through the dialog service. versionLine reads the label back, so it returns
 * whatever setVersionLine last set.
 */
#include "unitFrameInfo.h"

#include "support/DialogService.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

const QString TframeInfo::MakerWebAddress = QStringLiteral("https://www.korvent-software.example/");

TframeInfo::TframeInfo(QWidget *parent)
    : ScreenFrame(QStringLiteral("frameInfo"), QStringLiteral("Info über Belvaro"), parent)
    , m_version(new QLabel(this))
{
    auto *name = new QLabel(QStringLiteral("Belvaro"), this);
    name->setObjectName(QStringLiteral("lbProduct"));
    QFont big = name->font();
    // Scaled from the label's current size, so a 9 pt default becomes 21.6 pt.
    big.setPointSizeF(big.pointSizeF() * 2.4);
    big.setBold(true);
    name->setFont(big);
    m_version->setObjectName(QStringLiteral("lbVersion"));
    auto *notice = new QLabel(QStringLiteral("Auftragsbearbeitung für kleine Betriebe.\n"
                                             "© Korvent-Software. Alle Rechte vorbehalten."),
                              this);
    notice->setObjectName(QStringLiteral("lbNotice"));
    // %1 appears twice, so the same address is both the link target and the visible text.
    auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(MakerWebAddress), this);
    link->setObjectName(QStringLiteral("lbLink"));
    link->setTextFormat(Qt::RichText);
    // Only links take mouse and keyboard input; the rest of the label's text cannot be selected.
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Goes through dialogs(), so the service set in main decides how the address is opened.
    connect(link, &QLabel::linkActivated, this, [](const QString &url) { dialogs().openUrl(QUrl(url)); });

    contentLayout()->setContentsMargins(24, 24, 24, 24);
    contentLayout()->addWidget(name);
    contentLayout()->addWidget(m_version);
    contentLayout()->addSpacing(16);
    contentLayout()->addWidget(notice);
    contentLayout()->addWidget(link);
    contentLayout()->addStretch();
}

void TframeInfo::setVersionLine(const QString &fileVersion)
{
    m_version->setText(QStringLiteral("Version ") + fileVersion);
}

QString TframeInfo::versionLine() const
{
    return m_version->text();
}

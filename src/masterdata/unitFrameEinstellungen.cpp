#include "unitFrameEinstellungen.h"

#include "CompanyDataGroup.h"
#include "datastore/Tdm.h"

#include <QVBoxLayout>

#include <QFormLayout>
#include <QLineEdit>

TframeEinstellungen::TframeEinstellungen(Tdm &dm, QWidget *parent)
    : ScreenFrame(QStringLiteral("frameEinstellungen"), QStringLiteral("Einstellungen"), parent)
    , m_dm(dm)
    , m_dataDirectory(new QLineEdit(this))
{
    m_dataDirectory->setObjectName(QStringLiteral("edDataDir"));
    m_dataDirectory->setReadOnly(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Datenverzeichnis :"), m_dataDirectory);
    contentLayout()->addLayout(form);
    contentLayout()->addWidget(new CompanyDataGroup(m_dm, this));
    contentLayout()->addStretch();
}

void TframeEinstellungen::setDataDirectory(const QString &folder)
{
    m_dataDirectory->setText(folder);
}

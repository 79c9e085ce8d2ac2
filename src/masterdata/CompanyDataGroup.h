#pragma once

#include "printing/CompanyData.h"

#include <QGroupBox>
#include <QHash>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class Tdm;

// The group "Firmendaten" of the settings screen: the company's name, address,
// contacts, tax and bank data, register details, logo and payment text, as
// every letterhead and document footer shows them. Read when the group is
// shown, stored with "Firmendaten speichern"; a wrong IBAN is refused with a
// German message and nothing is stored.
class CompanyDataGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit CompanyDataGroup(Tdm &dm, QWidget *parent = nullptr);

    // Reads the stored data into the fields.
    void LoadFirmendaten();
    // Checks the IBAN and stores the fields; false when nothing was stored.
    bool SaveFirmendaten();
    // The file chooser for the logo; tests replace it.
    void setLogoChooser(std::function<QString()> chooser) { m_chooseLogo = std::move(chooser); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createLayout();
    void chooseLogo();
    void showLogo();
    CompanyData fromFields() const;

    Tdm &m_dm;
    QHash<QString, QLineEdit *> m_edits;
    QPlainTextEdit *m_zahlungstext = nullptr;
    QLabel *m_logoView = nullptr;
    QLabel *m_ibanHint = nullptr;
    QByteArray m_logo;
    std::function<QString()> m_chooseLogo;
};

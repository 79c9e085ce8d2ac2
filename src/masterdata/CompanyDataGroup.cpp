/*
 * A settings group for editing the company data. It holds one line edit per Entries row (kept in
 * m_edits under the field name), a payment text, and the logo as raw file bytes in m_logo.
 * LoadFirmendaten fills the widgets from CompanyData::load each time the group is shown and after
 * each successful save. SaveFirmendaten collects the values through fromFields, refuses an IBAN
 * that fails Iban::isValid or a country code that is not exactly two characters, and stores the
 * rest through CompanyData::save. The logo comes from the replaceable m_chooseLogo function, and
 * the bytes are kept only if they decode as an image.
 */
#include "CompanyDataGroup.h"

#include "datastore/DatabaseError.h"
#include "datastore/Tdm.h"
#include "support/DialogService.h"

#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Field, caption, column (0 left, 1 right) in the order of the form.
struct Entry
{
    const char16_t *field;
    const char16_t *caption;
    int column;
};

// The row order is the form order within each column; a field is filled on load only when its name
// matches one that CompanyData::textFields returns.
const Entry Entries[] = {
    {u"FirmaName", u"Firmenname", 0},
    {u"FirmaRechtsform", u"Rechtsform", 0},
    {u"FirmaStrasse", u"Straße", 0},
    {u"FirmaPLZ", u"PLZ", 0},
    {u"FirmaOrt", u"Ort", 0},
    {u"FirmaLand", u"Land (Ländercode)", 0},
    {u"FirmaTelefon", u"Telefon", 0},
    {u"FirmaEmail", u"E-Mail", 0},
    {u"FirmaInternet", u"Internet", 0},
    {u"FirmaGeschaeftsfuehrer", u"Geschäftsführer", 0},
    {u"FirmaSteuernummer", u"Steuernummer", 1},
    {u"FirmaUStID", u"USt-IdNr.", 1},
    {u"FirmaBank", u"Bank", 1},
    {u"FirmaIBAN", u"IBAN", 1},
    {u"FirmaBIC", u"BIC", 1},
    {u"FirmaRegistergericht", u"Registergericht", 1},
    {u"FirmaRegisternummer", u"Registernummer", 1},
};

QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

CompanyDataGroup::CompanyDataGroup(Tdm &dm, QWidget *parent)
    : QGroupBox(QStringLiteral("Firmendaten"), parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("grpFirmendaten"));
    // The default chooser is a file dialog; setLogoChooser replaces it, and chooseLogo does
    // nothing while it is empty.
    m_chooseLogo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Firmenlogo wählen"), QString(),
                                            QStringLiteral("Bilder (*.png *.jpg *.jpeg)"));
    };
    createLayout();
}

void CompanyDataGroup::createLayout()
{
    auto *grid = new QGridLayout(this);
    QFormLayout *forms[2] = {new QFormLayout, new QFormLayout};
    for (const Entry &entry : Entries) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("ed") + s(entry.field));
        // Keyed without the "ed" prefix; LoadFirmendaten, fromFields and the Land and IBAN lookups
        // all use these plain field names.
        m_edits.insert(s(entry.field), edit);
        forms[entry.column]->addRow(s(entry.caption) + QStringLiteral(":"), edit);
    }
    QLineEdit *land = m_edits.value(QStringLiteral("FirmaLand"));
    land->setMaxLength(2);
    // Allows zero to two letters in either case; fromFields upper-cases them, and SaveFirmendaten
    // refuses a single letter.
    land->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,2}")), land));
    land->setPlaceholderText(QStringLiteral("DE"));
    QLineEdit *iban = m_edits.value(QStringLiteral("FirmaIBAN"));
    m_ibanHint = new QLabel(this);
    m_ibanHint->setObjectName(QStringLiteral("lbIbanHinweis"));
    m_ibanHint->setWordWrap(true);
    // The hint gets a row of its own with no caption, at the end of the right column after the
    // last Entries row.
    forms[1]->addRow(QString(), m_ibanHint);
    connect(iban, &QLineEdit::editingFinished, this, [this, iban] {
        // Checked only when editing finishes; a blank field counts as correct, and the hint is
        // cleared again on every load.
        const bool wrong = !iban->text().trimmed().isEmpty() && !Iban::isValid(iban->text());
        m_ibanHint->setText(wrong ? QStringLiteral("Die IBAN ist nicht gültig (Prüfsumme falsch).") : QString());
    });

    m_zahlungstext = new QPlainTextEdit(this);
    m_zahlungstext->setObjectName(QStringLiteral("memoFirmaZahlungstext"));
    m_zahlungstext->setFixedHeight(60);
    forms[1]->addRow(QStringLiteral("Zahlungstext:"), m_zahlungstext);

    m_logoView = new QLabel(this);
    m_logoView->setObjectName(QStringLiteral("lbFirmaLogo"));
    m_logoView->setFixedSize(120, 60);
    m_logoView->setFrameShape(QFrame::StyledPanel);
    m_logoView->setAlignment(Qt::AlignCenter);
    auto *chooseLogo = new QPushButton(QStringLiteral("Logo wählen …"), this);
    chooseLogo->setObjectName(QStringLiteral("cmdLogoWaehlen"));
    auto *removeLogo = new QPushButton(QStringLiteral("Logo entfernen"), this);
    removeLogo->setObjectName(QStringLiteral("cmdLogoEntfernen"));
    connect(chooseLogo, &QPushButton::clicked, this, &CompanyDataGroup::chooseLogo);
    connect(removeLogo, &QPushButton::clicked, this, [this] {
        // Only the bytes in memory are cleared; the stored logo goes only with the next save.
        m_logo.clear();
        showLogo();
    });
    // The buttons stand under each other beside the logo, so the group stays narrow.
    auto *logoButtons = new QVBoxLayout;
    logoButtons->addWidget(chooseLogo);
    logoButtons->addWidget(removeLogo);
    logoButtons->addStretch();
    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(m_logoView);
    logoRow->addLayout(logoButtons);
    logoRow->addStretch();
    forms[0]->addRow(QStringLiteral("Logo:"), logoRow);

    auto *save = new QPushButton(QStringLiteral("Firmendaten speichern"), this);
    save->setObjectName(QStringLiteral("cmdFirmendatenSpeichern"));
    connect(save, &QPushButton::clicked, this, &CompanyDataGroup::SaveFirmendaten);

    grid->addLayout(forms[0], 0, 0);
    grid->addLayout(forms[1], 0, 1);
    grid->addWidget(save, 1, 1, Qt::AlignRight);
}

void CompanyDataGroup::showEvent(QShowEvent *event)
{
    QGroupBox::showEvent(event);
    // The fields are reloaded on every show, so changes not yet saved are lost when the group is
    // hidden and shown again.
    LoadFirmendaten();
}

void CompanyDataGroup::LoadFirmendaten()
{
    // With the database closed, the fields keep whatever they show.
    if (!m_dm.db.isOpen())
        return;
    const CompanyData data = CompanyData::load(m_dm.db);
    for (const auto &[field, value] : data.textFields()) {
        if (QLineEdit *edit = m_edits.value(field))
            edit->setText(field == QStringLiteral("FirmaIBAN") ? Iban::grouped(value) : value);
    }
    m_zahlungstext->setPlainText(data.zahlungstext);
    m_logo = data.logo;
    m_ibanHint->clear();
    showLogo();
}

CompanyData CompanyDataGroup::fromFields() const
{
    CompanyData data;
    auto text = [this](const char *field) {
        // Each value is trimmed; every name passed in here is a field of Entries.
        return m_edits.value(QString::fromLatin1(field))->text().trimmed();
    };
    data.name = text("FirmaName");
    data.rechtsform = text("FirmaRechtsform");
    data.strasse = text("FirmaStrasse");
    data.plz = text("FirmaPLZ");
    data.ort = text("FirmaOrt");
    // Upper-cased, so "de" is stored as "DE"; the BIC is treated the same way below.
    data.land = text("FirmaLand").toUpper();
    data.telefon = text("FirmaTelefon");
    data.email = text("FirmaEmail");
    data.internet = text("FirmaInternet");
    data.steuernummer = text("FirmaSteuernummer");
    data.ustId = text("FirmaUStID");
    data.bank = text("FirmaBank");
    data.iban = Iban::normalized(text("FirmaIBAN"));
    data.bic = text("FirmaBIC").toUpper();
    data.geschaeftsfuehrer = text("FirmaGeschaeftsfuehrer");
    data.registergericht = text("FirmaRegistergericht");
    data.registernummer = text("FirmaRegisternummer");
    data.zahlungstext = m_zahlungstext->toPlainText();
    data.logo = m_logo;
    return data;
}

bool CompanyDataGroup::SaveFirmendaten()
{
    const CompanyData data = fromFields();
    // The check runs on the normalized IBAN, so the grouping blanks do not matter.
    if (!data.iban.isEmpty() && !Iban::isValid(data.iban)) {
        dialogs().showMessage(
            QStringLiteral("Die IBAN \"") + Iban::grouped(data.iban) +
            QStringLiteral("\" ist nicht gültig: Die Prüfsumme stimmt nicht. "
                           "Bitte prüfen Sie die Eingabe; die Firmendaten wurden nicht gespeichert."));
        m_edits.value(QStringLiteral("FirmaIBAN"))->setFocus();
        return false;
    }
    // Catches the single letter that the validator lets through; for example, "D" is refused and
    // nothing is stored.
    if (!data.land.isEmpty() && data.land.size() != 2) {
        dialogs().showMessage(
            QStringLiteral("Bitte geben Sie das Land als zweistelligen Ländercode an (zum Beispiel DE)."));
        return false;
    }
    try {
        CompanyData::save(m_dm.db, data);
    } catch (const DatabaseError &error) {
        dialogs().showError(error.text());
        return false;
    }
    // Reloading shows the values as stored, with the IBAN grouped again and the hint cleared.
    LoadFirmendaten();
    return true;
}

void CompanyDataGroup::chooseLogo()
{
    // A cancelled dialog returns an empty path, which leaves the current logo unchanged.
    const QString path = m_chooseLogo ? m_chooseLogo() : QString();
    if (path.isEmpty())
        return;
    QFile file(path);
    QPixmap check;
    // The bytes must decode as a pixmap before they are kept; a file that cannot be opened or
    // decoded leaves m_logo unchanged.
    if (!file.open(QIODevice::ReadOnly) || !check.loadFromData(file.readAll())) {
        dialogs().showMessage(QStringLiteral("Die Datei \"") + path +
                              QStringLiteral("\" ist kein lesbares Bild (PNG oder JPEG)."));
        return;
    }
    // readAll has already moved to the end of the file, so the file is rewound and the unchanged
    // bytes are kept rather than a re-encoded image.
    file.seek(0);
    m_logo = file.readAll();
    showLogo();
}

void CompanyDataGroup::showLogo()
{
    QPixmap logo;
    if (!m_logo.isEmpty() && logo.loadFromData(m_logo))
        m_logoView->setPixmap(
            logo.scaled(m_logoView->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_logoView->setText(QStringLiteral("kein Logo"));
}

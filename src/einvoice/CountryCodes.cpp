/*
 * Maps free text from a country field to a two-letter code in three passes. It first tries a
 * two-letter text that Qt recognises as a territory code, then a fixed table of German names and
 * old country letters, then Qt's English territory names. The first match wins, and text that
 * matches none gives an empty string.
 */
#include "CountryCodes.h"

#include <QLocale>

namespace {

// The names German users write for the countries a small German business delivers to most,
// and the country letters of old address habits ("D-20457 Hamburg").
struct GermanName
{
    // Names must be stored in lowercase, because the input is lowered before it is compared to
    // them; codes are returned as they stand.
    const char16_t *name;
    const char16_t *code;
};

const GermanName GermanNames[] = {
    {u"deutschland", u"DE"},
    {u"bundesrepublik deutschland", u"DE"},
    {u"brd", u"DE"},
    {u"österreich", u"AT"},
    {u"oesterreich", u"AT"},
    {u"schweiz", u"CH"},
    {u"liechtenstein", u"LI"},
    {u"frankreich", u"FR"},
    {u"belgien", u"BE"},
    {u"niederlande", u"NL"},
    {u"holland", u"NL"},
    {u"luxemburg", u"LU"},
    {u"dänemark", u"DK"},
    {u"daenemark", u"DK"},
    {u"polen", u"PL"},
    {u"tschechien", u"CZ"},
    {u"tschechische republik", u"CZ"},
    {u"slowakei", u"SK"},
    {u"ungarn", u"HU"},
    {u"slowenien", u"SI"},
    {u"kroatien", u"HR"},
    {u"italien", u"IT"},
    {u"spanien", u"ES"},
    {u"portugal", u"PT"},
    {u"griechenland", u"GR"},
    {u"zypern", u"CY"},
    {u"malta", u"MT"},
    {u"irland", u"IE"},
    {u"schweden", u"SE"},
    {u"finnland", u"FI"},
    {u"estland", u"EE"},
    {u"lettland", u"LV"},
    {u"litauen", u"LT"},
    {u"rumänien", u"RO"},
    {u"rumaenien", u"RO"},
    {u"bulgarien", u"BG"},
    {u"norwegen", u"NO"},
    {u"island", u"IS"},
    {u"großbritannien", u"GB"},
    {u"grossbritannien", u"GB"},
    {u"vereinigtes königreich", u"GB"},
    {u"england", u"GB"},
    {u"vereinigte staaten", u"US"},
    {u"usa", u"US"},
    {u"kanada", u"CA"},
    {u"türkei", u"TR"},
    {u"tuerkei", u"TR"},
    {u"china", u"CN"},
    {u"japan", u"JP"},
    {u"australien", u"AU"},
    {u"russland", u"RU"},
    {u"ukraine", u"UA"},
    {u"serbien", u"RS"},
    {u"monaco", u"MC"},
    {u"d", u"DE"},
    {u"a", u"AT"},
    {u"f", u"FR"},
    {u"i", u"IT"},
    {u"b", u"BE"},
    {u"l", u"LU"},
    {u"e", u"ES"},
    {u"p", u"PT"},
    {u"s", u"SE"},
    {u"n", u"NO"},
    {u"h", u"HU"},
    {u"m", u"MT"},
    {u"fin", u"FI"},
    {u"irl", u"IE"},
    {u"slo", u"SI"},
    {u"fl", u"LI"},
    {u"est", u"EE"},
};

} // namespace

QString CountryCodeOf(const QString &land)
{
    // simplified trims the text and collapses inner whitespace, so "  tschechische   republik "
    // still matches its table entry.
    const QString text = land.simplified();
    if (text.isEmpty())
        return {};
    // Two-letter codes take precedence over the table, so "at" becomes "AT" here. A two-letter
    // table entry is reached only when its letters are no code Qt knows.
    if (text.size() == 2) {
        const QString code = text.toUpper();
        if (QLocale::codeToTerritory(code) != QLocale::AnyTerritory)
            return code;
    }
    const QString lower = text.toLower();
    for (const GermanName &entry : GermanNames) {
        // The whole lowered text must equal an entry exactly: "holland" matches, "holland nord"
        // does not.
        if (lower == QStringView(entry.name))
            return QString::fromUtf16(entry.code);
    }
    // Qt knows the English names of every territory.
    for (int t = QLocale::AnyTerritory + 1; t <= QLocale::LastTerritory; ++t) {
        const auto territory = QLocale::Territory(t);
        if (QLocale::territoryToString(territory).compare(text, Qt::CaseInsensitive) == 0)
            return QLocale::territoryToCode(territory);
    }
    return {};
}

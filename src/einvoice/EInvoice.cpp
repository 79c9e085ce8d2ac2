/*
 * Turns the profile and VAT category enums into the strings the XML writers emit.
 */
#include "EInvoice.h"

QString ProfileIdentifier(EInvoiceProfile profile)
{
    switch (profile) {
    case EInvoiceProfile::XRechnung:
        return QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0");
    case EInvoiceProfile::En16931:
        return QStringLiteral("urn:cen.eu:en16931:2017");
    }
    // A value outside the enumerators falls through to an empty string.
    return {};
}

QString VatCategoryCode(VatCategory category)
{
    switch (category) {
    case VatCategory::Standard:
        return QStringLiteral("S");
    case VatCategory::ZeroRated:
        return QStringLiteral("Z");
    case VatCategory::Exempt:
        return QStringLiteral("E");
    case VatCategory::IntraCommunity:
        return QStringLiteral("K");
    case VatCategory::Export:
        return QStringLiteral("G");
    }
    return {};
}

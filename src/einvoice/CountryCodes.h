#pragma once

#include <QString>

// The ISO 3166-1 country code of what users type into a "Land" field: a code ("AT", "at"),
// a German name ("Österreich") or an English one ("Austria"). Empty when it is none of them.
QString CountryCodeOf(const QString &land);

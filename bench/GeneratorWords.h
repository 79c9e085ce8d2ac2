/*
 * Constant word and place tables from which the benchmark generator builds names, addresses,
 * articles and texts. The generator draws entries at random, either by picking from a plain list
 * of strings or by picking a whole Town, ForeignTown or ArticleFamily. Each ArticleFamily points
 * at its own noun and variant arrays and carries their lengths. Repeated entries in a list come up
 * more often than single ones when entries are drawn evenly. Changing any table or its order
 * changes the data produced for a given seed.
 */
#pragma once

#include <QStringView>
#include <iterator>

// Word lists for generated benchmark data. Names and companies come out as random combinations of
// common German words; towns carry their real postcode and area code so that addresses look right.
namespace GeneratorWords {

// A German town. The generator copies the postcode and town into the customer address and puts the
// area code in front of phone and fax numbers.
struct Town
{
    // Postcode, kept as text so that leading zeros such as "04109" survive.
    QStringView plz;
    QStringView ort;
    // Area code with its leading zero, written before the subscriber number with a space.
    QStringView vorwahl;
};

// A town outside Germany. Its country code is stored in the customer's land field instead of "D".
struct ForeignTown
{
    // makeDocument also matches this code against the customer's country to decide the VAT
    // exemption.
    QStringView land; // country code as written before the postcode
    // Kept as written in that country, including spaces or hyphens.
    QStringView plz;
    QStringView ort;
    // International dialling prefix, sometimes including the local code.
    QStringView vorwahl;
    // Every customer placed in this town gets a VAT id generated from this pattern.
    QStringView ustIdPattern; // '#' stands for a digit
    // True gives an EU-exempt document, false gives an export-exempt one. The flag is read for the
    // first town with a matching country, so all towns of one country should carry the same value.
    bool eu;
};

// About 96 % of customers get one of these towns. Large cities appear twice with different
// postcodes.
inline constexpr Town towns[] = {
    {u"10115", u"Berlin", u"030"},
    {u"10785", u"Berlin", u"030"},
    {u"20095", u"Hamburg", u"040"},
    {u"22303", u"Hamburg", u"040"},
    {u"80331", u"München", u"089"},
    {u"81675", u"München", u"089"},
    {u"50667", u"Köln", u"0221"},
    {u"60311", u"Frankfurt am Main", u"069"},
    {u"70173", u"Stuttgart", u"0711"},
    {u"40213", u"Düsseldorf", u"0211"},
    {u"44135", u"Dortmund", u"0231"},
    {u"45127", u"Essen", u"0201"},
    {u"04109", u"Leipzig", u"0341"},
    {u"28195", u"Bremen", u"0421"},
    {u"01067", u"Dresden", u"0351"},
    {u"30159", u"Hannover", u"0511"},
    {u"90402", u"Nürnberg", u"0911"},
    {u"47051", u"Duisburg", u"0203"},
    {u"44787", u"Bochum", u"0234"},
    {u"42103", u"Wuppertal", u"0202"},
    {u"33602", u"Bielefeld", u"0521"},
    {u"53111", u"Bonn", u"0228"},
    {u"48143", u"Münster", u"0251"},
    {u"76133", u"Karlsruhe", u"0721"},
    {u"68159", u"Mannheim", u"0621"},
    {u"86150", u"Augsburg", u"0821"},
    {u"65183", u"Wiesbaden", u"0611"},
    {u"41061", u"Mönchengladbach", u"02161"},
    {u"38100", u"Braunschweig", u"0531"},
    {u"24103", u"Kiel", u"0431"},
    {u"09111", u"Chemnitz", u"0371"},
    {u"06108", u"Halle (Saale)", u"0345"},
    {u"39104", u"Magdeburg", u"0391"},
    {u"79098", u"Freiburg im Breisgau", u"0761"},
    {u"23552", u"Lübeck", u"0451"},
    {u"99084", u"Erfurt", u"0361"},
    {u"18055", u"Rostock", u"0381"},
    {u"55116", u"Mainz", u"06131"},
    {u"34117", u"Kassel", u"0561"},
    {u"66111", u"Saarbrücken", u"0681"},
    {u"93047", u"Regensburg", u"0941"},
    {u"97070", u"Würzburg", u"0931"},
    {u"89073", u"Ulm", u"0731"},
    {u"14467", u"Potsdam", u"0331"},
    {u"26122", u"Oldenburg", u"0441"},
    {u"49074", u"Osnabrück", u"0541"},
    {u"37073", u"Göttingen", u"0551"},
    {u"19053", u"Schwerin", u"0385"},
    {u"35037", u"Marburg", u"06421"},
    {u"83022", u"Rosenheim", u"08031"},
    {u"87435", u"Kempten (Allgäu)", u"0831"},
    {u"78462", u"Konstanz", u"07531"},
    {u"54290", u"Trier", u"0651"},
    {u"69117", u"Heidelberg", u"06221"},
    {u"64283", u"Darmstadt", u"06151"},
    {u"33098", u"Paderborn", u"05251"},
    {u"85049", u"Ingolstadt", u"0841"},
    {u"36037", u"Fulda", u"0661"},
    {u"07743", u"Jena", u"03641"},
    {u"03046", u"Cottbus", u"0355"},
    {u"24937", u"Flensburg", u"0461"},
    {u"96047", u"Bamberg", u"0951"},
    {u"94032", u"Passau", u"0851"},
    {u"57072", u"Siegen", u"0271"},
    {u"56068", u"Koblenz", u"0261"},
    {u"21335", u"Lüneburg", u"04131"},
    {u"95444", u"Bayreuth", u"0921"},
    {u"35390", u"Gießen", u"0641"},
    {u"84028", u"Landshut", u"0871"},
};

// The EU entries all carry eu true, and the Swiss ones false.
inline constexpr ForeignTown foreignTowns[] = {
    {u"A", u"1010", u"Wien", u"+43 1", u"ATU########", true},
    {u"A", u"8010", u"Graz", u"+43 316", u"ATU########", true},
    {u"A", u"5020", u"Salzburg", u"+43 662", u"ATU########", true},
    {u"A", u"6020", u"Innsbruck", u"+43 512", u"ATU########", true},
    {u"NL", u"1017 CE", u"Amsterdam", u"+31 20", u"NL#########B##", true},
    {u"NL", u"3511 LN", u"Utrecht", u"+31 30", u"NL#########B##", true},
    {u"B", u"4700", u"Eupen", u"+32 87", u"BE0#########", true},
    {u"F", u"67000", u"Strasbourg", u"+33 3", u"FR###########", true},
    {u"L", u"1111", u"Luxembourg", u"+352", u"LU########", true},
    {u"DK", u"6200", u"Aabenraa", u"+45", u"DK########", true},
    {u"I", u"39100", u"Bozen", u"+39 0471", u"IT###########", true},
    {u"PL", u"50-001", u"Wrocław", u"+48 71", u"PL##########", true},
    {u"CZ", u"301 00", u"Plzeň", u"+420", u"CZ########", true},
    {u"CH", u"8001", u"Zürich", u"+41 44", u"CHE-###.###.### MWST", false},
    {u"CH", u"4051", u"Basel", u"+41 61", u"CHE-###.###.### MWST", false},
    {u"CH", u"9000", u"St. Gallen", u"+41 71", u"CHE-###.###.### MWST", false},
};

// Used for contacts with male salutations.
inline constexpr QStringView firstNamesMale[] = {
    u"Andreas",  u"Michael",    u"Thomas",    u"Stefan",   u"Frank",     u"Markus", u"Christian", u"Peter",
    u"Wolfgang", u"Klaus",      u"Jürgen",    u"Matthias", u"Sebastian", u"Tobias", u"Jan",       u"Lukas",
    u"Jonas",    u"Florian",    u"Alexander", u"Dieter",   u"Uwe",       u"Bernd",  u"Ralf",      u"Holger",
    u"Sven",     u"Dirk",       u"Martin",    u"Jörg",     u"Heinz",     u"Günter", u"Björn",     u"Niklas",
    u"Felix",    u"Maximilian", u"Paul",      u"Leon",     u"Timo",      u"Kai",
};

// Used for contacts with female salutations.
inline constexpr QStringView firstNamesFemale[] = {
    u"Sabine",  u"Claudia", u"Andrea", u"Petra",     u"Susanne",   u"Monika", u"Birgit",  u"Stefanie",
    u"Nicole",  u"Katrin",  u"Julia",  u"Anna",      u"Laura",     u"Lena",   u"Sarah",   u"Christina",
    u"Maria",   u"Ursula",  u"Renate", u"Heike",     u"Kerstin",   u"Anja",   u"Silke",   u"Jana",
    u"Melanie", u"Sandra",  u"Tanja",  u"Jutta",     u"Gisela",    u"Bärbel", u"Jessica", u"Lea",
    u"Sophie",  u"Hannah",  u"Marie",  u"Franziska", u"Katharina", u"Doris",
};

// Used for contact names, owner names in trade-first company names, and both names in "X & Y"
// companies. Some entries, such as Thomas, Martin and Frank, are also first names, so a contact
// can be called "Thomas Thomas".
inline constexpr QStringView surnames[] = {
    u"Müller",   u"Schmidt",  u"Schneider", u"Fischer",    u"Weber",    u"Meyer",   u"Wagner",     u"Becker",
    u"Schulz",   u"Hoffmann", u"Schäfer",   u"Koch",       u"Bauer",    u"Richter", u"Klein",      u"Wolf",
    u"Schröder", u"Neumann",  u"Schwarz",   u"Zimmermann", u"Braun",    u"Krüger",  u"Hofmann",    u"Hartmann",
    u"Lange",    u"Schmitt",  u"Werner",    u"Schmitz",    u"Krause",   u"Meier",   u"Lehmann",    u"Schmid",
    u"Schulze",  u"Maier",    u"Köhler",    u"Herrmann",   u"König",    u"Walter",  u"Mayer",      u"Huber",
    u"Kaiser",   u"Fuchs",    u"Peters",    u"Lang",       u"Scholz",   u"Möller",  u"Weiß",       u"Jung",
    u"Hahn",     u"Schubert", u"Vogel",     u"Friedrich",  u"Keller",   u"Günther", u"Frank",      u"Berger",
    u"Winkler",  u"Roth",     u"Beck",      u"Lorenz",     u"Baumann",  u"Franke",  u"Albrecht",   u"Schuster",
    u"Simon",    u"Ludwig",   u"Böhm",      u"Winter",     u"Kraus",    u"Martin",  u"Schumacher", u"Krämer",
    u"Vogt",     u"Stein",    u"Jäger",     u"Otto",       u"Sommer",   u"Groß",    u"Seidel",     u"Heinrich",
    u"Brandt",   u"Haas",     u"Schreiber", u"Graf",       u"Dietrich", u"Ziegler", u"Kuhn",       u"Kühn",
    u"Pohl",     u"Engel",    u"Horn",      u"Busch",      u"Bergmann", u"Thomas",  u"Voigt",
};

// Trades written before the owner's name ("Bäckerei Hartmann").
inline constexpr QStringView tradesBefore[] = {
    u"Bäckerei",      u"Metzgerei",       u"Malerbetrieb",   u"Schreinerei",
    u"Tischlerei",    u"Dachdeckerei",    u"Fahrschule",     u"Praxis für Physiotherapie",
    u"Gärtnerei",     u"Autohaus",        u"Reisebüro",      u"Blumenhaus",
    u"Friseursalon",  u"Optik",           u"Zahnarztpraxis", u"Steuerbüro",
    u"Ingenieurbüro", u"Architekturbüro", u"Weinhandlung",   u"Konditorei",
    u"Elektro",       u"Sanitär",
};

// Trades written after a name ("Hartmann Haustechnik GmbH").
inline constexpr QStringView tradesAfter[] = {
    u"Haustechnik",    u"Elektrotechnik",
    u"Metallbau",      u"Bauunternehmung",
    u"Immobilien",     u"Logistik",
    u"Steuerberatung", u"Medien",
    u"Beratung",       u"Gebäudereinigung",
    u"Landtechnik",    u"Holzbau",
    u"Messebau",       u"Veranstaltungstechnik",
    u"Kältetechnik",   u"Fensterbau",
    u"Spedition",      u"Druck und Verlag",
    u"Datentechnik",   u"Sicherheitstechnik",
    u"Küchenstudio",   u"Bürobedarf",
    u"Gartenbau",      u"Innenausbau",
};

// Invented words put before a trade from tradesAfter to make a brand-style company name.
inline constexpr QStringView brandWords[] = {
    u"Nordlicht", u"Sonnenhof",  u"Rheinblick", u"Bergquell", u"Weitblick",   u"Grünfeld",
    u"Lindenhof", u"Eichenkamp", u"Seeblick",   u"Mühlental", u"Hansekontor", u"Alpenland",
    u"Waldrand",  u"Ostwind",    u"Elbufer",    u"Moorland",  u"Heideblick",  u"Brückenwerk",
};

// GmbH is listed three times and "GmbH & Co. KG" once more, so four of the ten entries are GmbH
// forms. The legal form is left out of the e-mail and web addresses.
inline constexpr QStringView legalForms[] = {
    u"GmbH", u"GmbH", u"GmbH", u"GmbH & Co. KG", u"KG", u"OHG", u"e.K.", u"AG", u"UG (haftungsbeschränkt)", u"GbR",
};

// Some companies get one of these as their department.
inline constexpr QStringView departments[] = {
    u"Einkauf",           u"Buchhaltung",      u"Verwaltung", u"Geschäftsleitung", u"Technik", u"Vertrieb",
    u"Personalabteilung", u"Rechnungsprüfung", u"Lager",      u"Haustechnik",
};

// A house number from 1 to 180 is appended, sometimes with a letter.
inline constexpr QStringView streets[] = {
    u"Hauptstraße",       u"Bahnhofstraße",   u"Gartenstraße", u"Schulstraße",    u"Dorfstraße",      u"Lindenstraße",
    u"Kirchstraße",       u"Bergstraße",      u"Waldstraße",   u"Ringstraße",     u"Schillerstraße",  u"Goethestraße",
    u"Mozartstraße",      u"Feldweg",         u"Birkenweg",    u"Amselweg",       u"Am Markt",        u"Marktplatz",
    u"Mühlenweg",         u"Rosenstraße",     u"Wiesenweg",    u"Friedhofstraße", u"Industriestraße", u"Gewerbering",
    u"Am Hafen",          u"Poststraße",      u"Talstraße",    u"Sonnenstraße",   u"Blumenstraße",    u"Kastanienallee",
    u"Eichendorffstraße", u"Beethovenstraße", u"Uhlandstraße", u"Kantstraße",     u"Lessingstraße",   u"Im Winkel",
    u"Auf der Höhe",      u"Zum Sportplatz",  u"An der Mühle", u"Heideweg",
};

// Some customers get one of these in their first free field.
inline constexpr QStringView customerNotes[] = {
    u"Stammkunde",     u"Neukunde",           u"Rabattgruppe A",           u"Rabattgruppe B",
    u"Rabattgruppe C", u"Nur gegen Vorkasse", u"Lieferung nur vormittags", u"Rechnung per E-Mail",
};

// Article families: what is sold, in which unit, at which VAT key and in which price range (cents).
struct ArticleFamily
{
    // Prefix of the article number, followed by a hyphen and 10000 plus the article's position in
    // the run.
    QStringView code;
    // Also selects how quantity() draws the amount on a line: quarter hours for 2, 1.0 for 3,
    // grams for 4, half or whole metres for 5, and small counts otherwise.
    int idEinheit; // 1 Stück, 2 Stunde, 3 Pauschal, 4 kg, 5 m
    int idUst;     // 2 reduced, 3 standard rate
    // Lowest price in cents. The whole-euro part is drawn between minCents/100 and maxCents/100.
    int minCents;
    int maxCents;
    // Points into one of the arrays below. nounCount must match its length, because the generator
    // indexes 0 to nounCount − 1.
    const QStringView *nouns;
    int nounCount;
    const QStringView *variants;
    int variantCount;
};

// Services, sold per hour in family DL.
inline constexpr QStringView serviceNouns[] = {u"Arbeitszeit Techniker",
                                               u"Arbeitszeit Meister",
                                               u"Arbeitszeit Geselle",
                                               u"Arbeitszeit Auszubildender",
                                               u"Beratung",
                                               u"Planung",
                                               u"Projektleitung",
                                               u"Schulung",
                                               u"Montage",
                                               u"Fehlersuche",
                                               u"Bauleitung",
                                               u"Fernwartung"};
inline constexpr QStringView serviceVariants[] = {u"werktags",         u"samstags",    u"vor Ort",
                                                  u"in der Werkstatt", u"Normaltarif", u"Eiltarif"};
// Flat fees for family PA, where every line has quantity 1.
inline constexpr QStringView flatNouns[] = {u"Anfahrtspauschale",  u"Einrichtungspauschale", u"Entsorgungspauschale",
                                            u"Wartungspauschale",  u"Servicepauschale",      u"Versandkostenpauschale",
                                            u"Reinigungspauschale"};
inline constexpr QStringView flatVariants[] = {u"Zone 1", u"Zone 2",  u"Zone 3",  u"Stadtgebiet",
                                               u"Umland", u"Express", u"Standard"};
// Goods sold per piece in family WA, priced from 1.99 up to 999 euros.
inline constexpr QStringView pieceNouns[] = {
    u"Bürostuhl",     u"Schreibtischlampe", u"Aktenordner",       u"Monitor",
    u"Laserdrucker",  u"Tastatur",          u"Steckdosenleiste",  u"Werkzeugkoffer",
    u"Akkuschrauber", u"Wasserkocher",      u"Ventilator",        u"Kabeltrommel",
    u"LED-Leuchte",   u"Rauchmelder",       u"Türschloss",        u"Heizkörperventil",
    u"Mischbatterie", u"Wandregal",         u"Notebook",          u"Router",
    u"Toner",         u"Druckerpapier A4",  u"Briefumschläge C4", u"Türklinke"};
inline constexpr QStringView pieceVariants[] = {u"Standard", u"Premium", u"kompakt", u"schwarz", u"weiß",
                                                u"silber",   u"Größe M", u"Größe L", u"Profi",   u"Eco"};
// Goods sold by the metre in family MW.
inline constexpr QStringView meterNouns[] = {u"Kupferrohr 15 mm",    u"Installationskabel 3x1,5",
                                             u"Netzwerkkabel Cat.7", u"Kabelkanal 40x60",
                                             u"Gartenschlauch",      u"Dichtband",
                                             u"Holzleiste",          u"Aluprofil",
                                             u"Leerrohr 20 mm"};
inline constexpr QStringView meterVariants[] = {u"grau", u"weiß", u"schwarz", u"Meterware", u"von der Rolle"};
// Bulk goods sold by weight at the standard rate (family SG).
inline constexpr QStringView bulkNouns[] = {u"Fliesenkleber", u"Streusalz", u"Rasensamen",   u"Gips",
                                            u"Blumenerde",    u"Quarzsand", u"Estrichmörtel"};
inline constexpr QStringView bulkVariants[] = {u"lose", u"Sackware", u"fein", u"grob", u"schnell abbindend"};
// Food sold by weight at the reduced rate (family LM).
inline constexpr QStringView foodNouns[] = {u"Kaffeebohnen", u"Tee",        u"Gebäck", u"Nüsse",
                                            u"Trockenobst",  u"Schokolade", u"Honig"};
inline constexpr QStringView foodVariants[] = {u"Hausmischung", u"Bio", u"lose gewogen", u"Feinkost",
                                               u"aus der Region"};
// Books and print sold per piece at the reduced rate (family BU).
inline constexpr QStringView bookNouns[] = {u"Fachbuch",  u"Fachzeitschrift", u"Wandkalender",
                                            u"Landkarte", u"Handbuch",        u"Nachschlagewerk"};
inline constexpr QStringView bookVariants[] = {u"Elektrotechnik", u"Sanitär",         u"Buchhaltung",
                                               u"Gartenbau",      u"Netzwerktechnik", u"Arbeitssicherheit"};

// One family is picked per article. Each count is taken with std::size from the array it belongs
// to, so a list can grow without a separate count to update.
inline constexpr ArticleFamily articleFamilies[] = {
    {u"DL", 2, 3, 3500, 12000, serviceNouns, int(std::size(serviceNouns)), serviceVariants,
     int(std::size(serviceVariants))},
    {u"PA", 3, 3, 1500, 40000, flatNouns, int(std::size(flatNouns)), flatVariants, int(std::size(flatVariants))},
    {u"WA", 1, 3, 199, 99900, pieceNouns, int(std::size(pieceNouns)), pieceVariants, int(std::size(pieceVariants))},
    {u"MW", 5, 3, 29, 2500, meterNouns, int(std::size(meterNouns)), meterVariants, int(std::size(meterVariants))},
    {u"SG", 4, 3, 49, 900, bulkNouns, int(std::size(bulkNouns)), bulkVariants, int(std::size(bulkVariants))},
    {u"LM", 4, 2, 490, 4500, foodNouns, int(std::size(foodNouns)), foodVariants, int(std::size(foodVariants))},
    {u"BU", 1, 2, 990, 8900, bookNouns, int(std::size(bookNouns)), bookVariants, int(std::size(bookVariants))},
};

// Opening remark for each document type, indexed directly by the type. Types run from 1 to 6, so
// index 0 is never read, and the list must keep seven entries in this order.
inline constexpr QStringView remarks[] = {
    u"",
    u"Vielen Dank für Ihre Anfrage. Gerne bieten wir Ihnen an:",
    u"Vielen Dank für Ihren Auftrag, den wir wie folgt bestätigen:",
    u"Wir liefern Ihnen heute:",
    u"Wir danken für Ihren Auftrag und berechnen Ihnen:",
    u"Leider konnten wir bis heute keinen Zahlungseingang feststellen.",
    u"Wir schreiben Ihnen folgende Positionen gut:",
};

// One of these is stored as the remark of each payment.
inline constexpr QStringView paymentRemarks[] = {u"Überweisung", u"Lastschrift", u"Barzahlung", u"Scheck",
                                                 u"Kartenzahlung"};

} // namespace GeneratorWords

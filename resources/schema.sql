-- Belvaro database schema, version 1 (PRAGMA user_version). Later versions are
-- the numbered steps in src/datastore/SchemaUpgrade.cpp, which every new file runs too.
--
-- Table and column names are the program's own; SQLite matches them without
-- regard to case. Text(n) columns carry a named CHECK so that a value that is
-- too long is refused with the column named in the error, never cut. Text
-- columns compare without regard to ASCII case. The lists sort text by its sort
-- key (Ä with A, ß as ss); version 3 puts the indexes of the lists on that key.
-- Dates are ISO text YYYY-MM-DD (declared DATETEXT, text affinity), Yes/No columns
-- 0 or 1 (declared BOOLINT, integer affinity); the program reads these declared types.
--
-- The search indexes are described where they are created, below.

CREATE TABLE tblVorgang (
    IDVorgang INTEGER PRIMARY KEY AUTOINCREMENT,
    VorgangsIDStatus INTEGER,
    VorgangsStatus TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsStatus: höchstens 50 Zeichen" CHECK (VorgangsStatus IS NULL OR length(VorgangsStatus) <= 50),
    VorgangsIDVorgangsart INTEGER,
    Vorgangsart TEXT COLLATE NOCASE CONSTRAINT "Feld Vorgangsart: höchstens 50 Zeichen" CHECK (Vorgangsart IS NULL OR length(Vorgangsart) <= 50),
    Vorgangsnummer TEXT COLLATE NOCASE CONSTRAINT "Feld Vorgangsnummer: höchstens 255 Zeichen" CHECK (Vorgangsnummer IS NULL OR length(Vorgangsnummer) <= 255),
    Vorgangsdatum DATETEXT CONSTRAINT "Feld Vorgangsdatum: Datum im Format JJJJ-MM-TT" CHECK (Vorgangsdatum IS NULL OR Vorgangsdatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    VorgangsNettosumme REAL,
    VorgangsUSt REAL,
    VorgangsBrutto REAL,
    VorgangsBemerkung TEXT COLLATE NOCASE,
    VorgangsZahlungsziel INTEGER,
    VorgangsCanDelete INTEGER,
    VorgangsUstFreiEU BOOLINT NOT NULL DEFAULT 0 CONSTRAINT "Feld VorgangsUstFreiEU: Ja/Nein" CHECK (VorgangsUstFreiEU IN (0, 1)),
    VorgangsUstFreiAusland BOOLINT NOT NULL DEFAULT 0 CONSTRAINT "Feld VorgangsUstFreiAusland: Ja/Nein" CHECK (VorgangsUstFreiAusland IN (0, 1)),
    VorgangsUStInfo TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsUStInfo: höchstens 255 Zeichen" CHECK (VorgangsUStInfo IS NULL OR length(VorgangsUStInfo) <= 255),
    VorgangsKdFirma TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdFirma: höchstens 255 Zeichen" CHECK (VorgangsKdFirma IS NULL OR length(VorgangsKdFirma) <= 255),
    VorgangsKdAbteilung TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdAbteilung: höchstens 255 Zeichen" CHECK (VorgangsKdAbteilung IS NULL OR length(VorgangsKdAbteilung) <= 255),
    VorgangsKdAnrede TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdAnrede: höchstens 50 Zeichen" CHECK (VorgangsKdAnrede IS NULL OR length(VorgangsKdAnrede) <= 50),
    VorgangsKdVorname TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdVorname: höchstens 255 Zeichen" CHECK (VorgangsKdVorname IS NULL OR length(VorgangsKdVorname) <= 255),
    VorgangsKdName TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdName: höchstens 255 Zeichen" CHECK (VorgangsKdName IS NULL OR length(VorgangsKdName) <= 255),
    VorgangsKdStrasse TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdStrasse: höchstens 255 Zeichen" CHECK (VorgangsKdStrasse IS NULL OR length(VorgangsKdStrasse) <= 255),
    VorgangsKdLand TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdLand: höchstens 255 Zeichen" CHECK (VorgangsKdLand IS NULL OR length(VorgangsKdLand) <= 255),
    VorgangsKdPLZ TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdPLZ: höchstens 50 Zeichen" CHECK (VorgangsKdPLZ IS NULL OR length(VorgangsKdPLZ) <= 50),
    VorgangsKdOrt TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdOrt: höchstens 255 Zeichen" CHECK (VorgangsKdOrt IS NULL OR length(VorgangsKdOrt) <= 255),
    VorgangsKdPostfach TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdPostfach: höchstens 255 Zeichen" CHECK (VorgangsKdPostfach IS NULL OR length(VorgangsKdPostfach) <= 255),
    VorgangsKdTelefon TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdTelefon: höchstens 255 Zeichen" CHECK (VorgangsKdTelefon IS NULL OR length(VorgangsKdTelefon) <= 255),
    VorgangsKdFax TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdFax: höchstens 255 Zeichen" CHECK (VorgangsKdFax IS NULL OR length(VorgangsKdFax) <= 255),
    VorgangsKdEmail TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdEmail: höchstens 255 Zeichen" CHECK (VorgangsKdEmail IS NULL OR length(VorgangsKdEmail) <= 255),
    VorgangsKdInternet TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdInternet: höchstens 255 Zeichen" CHECK (VorgangsKdInternet IS NULL OR length(VorgangsKdInternet) <= 255),
    VorgangsKdPostanschrift TEXT COLLATE NOCASE,
    VorgangsKdFreifeld1 TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdFreifeld1: höchstens 255 Zeichen" CHECK (VorgangsKdFreifeld1 IS NULL OR length(VorgangsKdFreifeld1) <= 255),
    VorgangsKdFreifeld2 TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdFreifeld2: höchstens 255 Zeichen" CHECK (VorgangsKdFreifeld2 IS NULL OR length(VorgangsKdFreifeld2) <= 255),
    VorgangsKdFreifeld3 TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdFreifeld3: höchstens 255 Zeichen" CHECK (VorgangsKdFreifeld3 IS NULL OR length(VorgangsKdFreifeld3) <= 255),
    VorgangsKdFreifeld4 TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdFreifeld4: höchstens 255 Zeichen" CHECK (VorgangsKdFreifeld4 IS NULL OR length(VorgangsKdFreifeld4) <= 255),
    VorgangsKdFreifeld5 TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdFreifeld5: höchstens 255 Zeichen" CHECK (VorgangsKdFreifeld5 IS NULL OR length(VorgangsKdFreifeld5) <= 255),
    VorgangsKdUstID TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdUstID: höchstens 255 Zeichen" CHECK (VorgangsKdUstID IS NULL OR length(VorgangsKdUstID) <= 255),
    VorgangsMahnungsNr TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsMahnungsNr: höchstens 50 Zeichen" CHECK (VorgangsMahnungsNr IS NULL OR length(VorgangsMahnungsNr) <= 50),
    VorgangsMahnungsdatum DATETEXT CONSTRAINT "Feld VorgangsMahnungsdatum: Datum im Format JJJJ-MM-TT" CHECK (VorgangsMahnungsdatum IS NULL OR VorgangsMahnungsdatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    VorgangsMahnungstext TEXT COLLATE NOCASE,
    VorgangsMahngebuehr REAL,
    VorgangsMahnfrist INTEGER
);

CREATE TABLE tblVorgangsArtikel (
    IDVorgangsArtikel INTEGER PRIMARY KEY AUTOINCREMENT,
    IDVorgang INTEGER,
    ArtPosNr INTEGER,
    ArtPosDatum DATETEXT CONSTRAINT "Feld ArtPosDatum: Datum im Format JJJJ-MM-TT" CHECK (ArtPosDatum IS NULL OR ArtPosDatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    ArtNr TEXT COLLATE NOCASE CONSTRAINT "Feld ArtNr: höchstens 50 Zeichen" CHECK (ArtNr IS NULL OR length(ArtNr) <= 50),
    ArtBez TEXT COLLATE NOCASE CONSTRAINT "Feld ArtBez: höchstens 255 Zeichen" CHECK (ArtBez IS NULL OR length(ArtBez) <= 255),
    ArtBeschr TEXT COLLATE NOCASE,
    ArtFreifeld1 TEXT COLLATE NOCASE CONSTRAINT "Feld ArtFreifeld1: höchstens 255 Zeichen" CHECK (ArtFreifeld1 IS NULL OR length(ArtFreifeld1) <= 255),
    ArtFreifeld2 TEXT COLLATE NOCASE CONSTRAINT "Feld ArtFreifeld2: höchstens 255 Zeichen" CHECK (ArtFreifeld2 IS NULL OR length(ArtFreifeld2) <= 255),
    ArtFreifeld3 TEXT COLLATE NOCASE CONSTRAINT "Feld ArtFreifeld3: höchstens 255 Zeichen" CHECK (ArtFreifeld3 IS NULL OR length(ArtFreifeld3) <= 255),
    ArtFreifeld4 TEXT COLLATE NOCASE CONSTRAINT "Feld ArtFreifeld4: höchstens 255 Zeichen" CHECK (ArtFreifeld4 IS NULL OR length(ArtFreifeld4) <= 255),
    ArtFreifeld5 TEXT COLLATE NOCASE CONSTRAINT "Feld ArtFreifeld5: höchstens 255 Zeichen" CHECK (ArtFreifeld5 IS NULL OR length(ArtFreifeld5) <= 255),
    ArtEinh TEXT COLLATE NOCASE CONSTRAINT "Feld ArtEinh: höchstens 50 Zeichen" CHECK (ArtEinh IS NULL OR length(ArtEinh) <= 50),
    ArtMenge REAL,
    ArtEP REAL,
    ArtGBNetto REAL,
    ArtUstSatz REAL,
    ArtUst REAL,
    ArtGBBrutto REAL
);

CREATE TABLE tblZahlung (
    IDZahlung INTEGER PRIMARY KEY AUTOINCREMENT,
    IDVorgang INTEGER,
    Zahlungsdatum DATETEXT CONSTRAINT "Feld Zahlungsdatum: Datum im Format JJJJ-MM-TT" CHECK (Zahlungsdatum IS NULL OR Zahlungsdatum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    Zahlungsbetrag REAL,
    Zahlungsbemerkung TEXT COLLATE NOCASE CONSTRAINT "Feld Zahlungsbemerkung: höchstens 255 Zeichen" CHECK (Zahlungsbemerkung IS NULL OR length(Zahlungsbemerkung) <= 255)
);

CREATE TABLE tblKunden (
    IDKunden INTEGER PRIMARY KEY AUTOINCREMENT,
    Firma TEXT COLLATE NOCASE CONSTRAINT "Feld Firma: höchstens 255 Zeichen" CHECK (Firma IS NULL OR length(Firma) <= 255),
    Abteilung TEXT COLLATE NOCASE CONSTRAINT "Feld Abteilung: höchstens 255 Zeichen" CHECK (Abteilung IS NULL OR length(Abteilung) <= 255),
    IDAnrede INTEGER,
    Vorname TEXT COLLATE NOCASE CONSTRAINT "Feld Vorname: höchstens 255 Zeichen" CHECK (Vorname IS NULL OR length(Vorname) <= 255),
    Name TEXT COLLATE NOCASE CONSTRAINT "Feld Name: höchstens 255 Zeichen" CHECK (Name IS NULL OR length(Name) <= 255),
    Strasse TEXT COLLATE NOCASE CONSTRAINT "Feld Strasse: höchstens 255 Zeichen" CHECK (Strasse IS NULL OR length(Strasse) <= 255),
    Land TEXT COLLATE NOCASE CONSTRAINT "Feld Land: höchstens 255 Zeichen" CHECK (Land IS NULL OR length(Land) <= 255),
    PLZ TEXT COLLATE NOCASE CONSTRAINT "Feld PLZ: höchstens 50 Zeichen" CHECK (PLZ IS NULL OR length(PLZ) <= 50),
    Ort TEXT COLLATE NOCASE CONSTRAINT "Feld Ort: höchstens 255 Zeichen" CHECK (Ort IS NULL OR length(Ort) <= 255),
    Postfach TEXT COLLATE NOCASE CONSTRAINT "Feld Postfach: höchstens 50 Zeichen" CHECK (Postfach IS NULL OR length(Postfach) <= 50),
    Telefon TEXT COLLATE NOCASE CONSTRAINT "Feld Telefon: höchstens 255 Zeichen" CHECK (Telefon IS NULL OR length(Telefon) <= 255),
    Fax TEXT COLLATE NOCASE CONSTRAINT "Feld Fax: höchstens 255 Zeichen" CHECK (Fax IS NULL OR length(Fax) <= 255),
    Email TEXT COLLATE NOCASE CONSTRAINT "Feld Email: höchstens 255 Zeichen" CHECK (Email IS NULL OR length(Email) <= 255),
    Internet TEXT COLLATE NOCASE CONSTRAINT "Feld Internet: höchstens 255 Zeichen" CHECK (Internet IS NULL OR length(Internet) <= 255),
    Postanschrift TEXT COLLATE NOCASE,
    Freifeld1 TEXT COLLATE NOCASE CONSTRAINT "Feld Freifeld1: höchstens 255 Zeichen" CHECK (Freifeld1 IS NULL OR length(Freifeld1) <= 255),
    Freifeld2 TEXT COLLATE NOCASE CONSTRAINT "Feld Freifeld2: höchstens 255 Zeichen" CHECK (Freifeld2 IS NULL OR length(Freifeld2) <= 255),
    Freifeld3 TEXT COLLATE NOCASE CONSTRAINT "Feld Freifeld3: höchstens 255 Zeichen" CHECK (Freifeld3 IS NULL OR length(Freifeld3) <= 255),
    Freifeld4 TEXT COLLATE NOCASE CONSTRAINT "Feld Freifeld4: höchstens 255 Zeichen" CHECK (Freifeld4 IS NULL OR length(Freifeld4) <= 255),
    Freifeld5 TEXT COLLATE NOCASE CONSTRAINT "Feld Freifeld5: höchstens 255 Zeichen" CHECK (Freifeld5 IS NULL OR length(Freifeld5) <= 255),
    KdUstID TEXT COLLATE NOCASE CONSTRAINT "Feld KdUstID: höchstens 255 Zeichen" CHECK (KdUstID IS NULL OR length(KdUstID) <= 255)
);

CREATE TABLE tblArtikel (
    IDArtikel INTEGER PRIMARY KEY AUTOINCREMENT,
    Artikelnummer TEXT COLLATE NOCASE CONSTRAINT "Feld Artikelnummer: höchstens 255 Zeichen" CHECK (Artikelnummer IS NULL OR length(Artikelnummer) <= 255),
    Artikelbezeichnung TEXT COLLATE NOCASE CONSTRAINT "Feld Artikelbezeichnung: höchstens 255 Zeichen" CHECK (Artikelbezeichnung IS NULL OR length(Artikelbezeichnung) <= 255),
    Artikelbeschreibung TEXT COLLATE NOCASE,
    IDEinheit INTEGER,
    VK1 REAL,
    IDUst INTEGER,
    Freifeld1 TEXT COLLATE NOCASE CONSTRAINT "Feld Freifeld1: höchstens 255 Zeichen" CHECK (Freifeld1 IS NULL OR length(Freifeld1) <= 255),
    Freifeld2 TEXT COLLATE NOCASE CONSTRAINT "Feld Freifeld2: höchstens 255 Zeichen" CHECK (Freifeld2 IS NULL OR length(Freifeld2) <= 255),
    Freifeld3 TEXT COLLATE NOCASE CONSTRAINT "Feld Freifeld3: höchstens 255 Zeichen" CHECK (Freifeld3 IS NULL OR length(Freifeld3) <= 255),
    Freifeld4 TEXT COLLATE NOCASE CONSTRAINT "Feld Freifeld4: höchstens 255 Zeichen" CHECK (Freifeld4 IS NULL OR length(Freifeld4) <= 255),
    Freifeld5 TEXT COLLATE NOCASE CONSTRAINT "Feld Freifeld5: höchstens 255 Zeichen" CHECK (Freifeld5 IS NULL OR length(Freifeld5) <= 255)
);

CREATE TABLE tblAnrede (
    IDAnrede INTEGER PRIMARY KEY AUTOINCREMENT,
    Anrede TEXT COLLATE NOCASE CONSTRAINT "Feld Anrede: höchstens 255 Zeichen" CHECK (Anrede IS NULL OR length(Anrede) <= 255)
);

CREATE TABLE tblEinheit (
    IDEinheit INTEGER PRIMARY KEY AUTOINCREMENT,
    Einheit TEXT COLLATE NOCASE CONSTRAINT "Feld Einheit: höchstens 100 Zeichen" CHECK (Einheit IS NULL OR length(Einheit) <= 100)
);

CREATE TABLE tblUSt (
    IDUST INTEGER PRIMARY KEY AUTOINCREMENT,
    UStSatz REAL,
    UStBezeichnung TEXT COLLATE NOCASE CONSTRAINT "Feld UStBezeichnung: höchstens 50 Zeichen" CHECK (UStBezeichnung IS NULL OR length(UStBezeichnung) <= 50)
);

CREATE TABLE tblStatus (
    IDStatus INTEGER PRIMARY KEY AUTOINCREMENT,
    Status TEXT COLLATE NOCASE CONSTRAINT "Feld Status: höchstens 100 Zeichen" CHECK (Status IS NULL OR length(Status) <= 100)
);

CREATE TABLE tblVorgangsart (
    IDVorgangsart INTEGER PRIMARY KEY AUTOINCREMENT,
    Vorgangsart TEXT COLLATE NOCASE CONSTRAINT "Feld Vorgangsart: höchstens 50 Zeichen" CHECK (Vorgangsart IS NULL OR length(Vorgangsart) <= 50),
    VorgangsartDruckvorlage TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsartDruckvorlage: höchstens 255 Zeichen" CHECK (VorgangsartDruckvorlage IS NULL OR length(VorgangsartDruckvorlage) <= 255)
);

CREATE TABLE tblSettings (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LetzteRechnungsnummer INTEGER,
    DBVersion TEXT COLLATE NOCASE CONSTRAINT "Feld DBVersion: höchstens 10 Zeichen" CHECK (DBVersion IS NULL OR length(DBVersion) <= 10),
    Druckvorlage_Kundenliste TEXT COLLATE NOCASE CONSTRAINT "Feld Druckvorlage_Kundenliste: höchstens 255 Zeichen" CHECK (Druckvorlage_Kundenliste IS NULL OR length(Druckvorlage_Kundenliste) <= 255),
    Druckvorlage_Artikelliste TEXT COLLATE NOCASE CONSTRAINT "Feld Druckvorlage_Artikelliste: höchstens 255 Zeichen" CHECK (Druckvorlage_Artikelliste IS NULL OR length(Druckvorlage_Artikelliste) <= 255),
    Druckvorlage_OffenePosten TEXT COLLATE NOCASE CONSTRAINT "Feld Druckvorlage_OffenePosten: höchstens 255 Zeichen" CHECK (Druckvorlage_OffenePosten IS NULL OR length(Druckvorlage_OffenePosten) <= 255),
    UStFreiEUInfotext TEXT COLLATE NOCASE CONSTRAINT "Feld UStFreiEUInfotext: höchstens 255 Zeichen" CHECK (UStFreiEUInfotext IS NULL OR length(UStFreiEUInfotext) <= 255),
    UStFreiAuslandInfotext TEXT COLLATE NOCASE CONSTRAINT "Feld UStFreiAuslandInfotext: höchstens 255 Zeichen" CHECK (UStFreiAuslandInfotext IS NULL OR length(UStFreiAuslandInfotext) <= 255)
);

-- Links and the fields the lists sort and search by.
CREATE INDEX idxVorgangsArtikelVorgang ON tblVorgangsArtikel (IDVorgang, ArtPosNr);
CREATE INDEX idxZahlungVorgang ON tblZahlung (IDVorgang, Zahlungsdatum);
CREATE INDEX idxVorgangStatusArt ON tblVorgang (VorgangsIDStatus, VorgangsIDVorgangsart);
CREATE INDEX idxVorgangArt ON tblVorgang (VorgangsIDVorgangsart);
CREATE INDEX idxVorgangDatum ON tblVorgang (Vorgangsdatum);
CREATE INDEX idxVorgangNummer ON tblVorgang (Vorgangsnummer);
CREATE INDEX idxVorgangKdFirma ON tblVorgang (VorgangsKdFirma);
CREATE INDEX idxVorgangKdName ON tblVorgang (VorgangsKdName);
CREATE INDEX idxVorgangBrutto ON tblVorgang (VorgangsBrutto);
CREATE INDEX idxVorgangNetto ON tblVorgang (VorgangsNettosumme);
CREATE INDEX idxVorgangUSt ON tblVorgang (VorgangsUSt);
CREATE INDEX idxVorgangStatus ON tblVorgang (VorgangsStatus);
CREATE INDEX idxVorgangArtText ON tblVorgang (Vorgangsart);
CREATE INDEX idxVorgangUstFreiEU ON tblVorgang (VorgangsUstFreiEU);
CREATE INDEX idxVorgangUstFreiAusland ON tblVorgang (VorgangsUstFreiAusland);
CREATE INDEX idxKundenAnrede ON tblKunden (IDAnrede);
CREATE INDEX idxKundenFirma ON tblKunden (Firma);
CREATE INDEX idxKundenName ON tblKunden (Name);
CREATE INDEX idxKundenOrt ON tblKunden (Ort);
CREATE INDEX idxKundenPLZ ON tblKunden (PLZ);
CREATE INDEX idxKundenAbteilung ON tblKunden (Abteilung);
CREATE INDEX idxKundenVorname ON tblKunden (Vorname);
CREATE INDEX idxKundenStrasse ON tblKunden (Strasse);
CREATE INDEX idxKundenLand ON tblKunden (Land);
CREATE INDEX idxKundenPostfach ON tblKunden (Postfach);
CREATE INDEX idxKundenTelefon ON tblKunden (Telefon);
CREATE INDEX idxKundenFax ON tblKunden (Fax);
CREATE INDEX idxKundenEmail ON tblKunden (Email);
CREATE INDEX idxKundenInternet ON tblKunden (Internet);
CREATE INDEX idxArtikelEinheit ON tblArtikel (IDEinheit);
CREATE INDEX idxArtikelUst ON tblArtikel (IDUst);
CREATE INDEX idxArtikelNummer ON tblArtikel (Artikelnummer);
CREATE INDEX idxArtikelBezeichnung ON tblArtikel (Artikelbezeichnung);
CREATE INDEX idxArtikelBeschreibung ON tblArtikel (Artikelbeschreibung);
CREATE INDEX idxArtikelVK1 ON tblArtikel (VK1);

-- Search indexes. For each table whose list has a search box, <table>_suche
-- holds the searched fields of every row joined into one text, separated by
-- char(31), which nobody types into a search box; <table>_fts is a trigram
-- index over that text. A search of three or more characters asks the index,
-- a shorter one scans the narrow _suche table. tblSuchfelder names the fields
-- each text is made of, in order. Triggers keep both in step with every write,
-- whoever makes it.
CREATE TABLE tblSuchfelder (
    Tabelle TEXT NOT NULL COLLATE NOCASE,
    Position INTEGER NOT NULL,
    Feld TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (Tabelle, Position)
);

-- Search index over tblVorgang.
INSERT INTO tblSuchfelder (Tabelle, Position, Feld) VALUES
    ('tblVorgang', 0, 'VorgangsStatus'),
    ('tblVorgang', 1, 'Vorgangsart'),
    ('tblVorgang', 2, 'Vorgangsnummer'),
    ('tblVorgang', 3, 'Vorgangsdatum'),
    ('tblVorgang', 4, 'VorgangsKdFirma'),
    ('tblVorgang', 5, 'VorgangsKdAbteilung'),
    ('tblVorgang', 6, 'VorgangsKdVorname'),
    ('tblVorgang', 7, 'VorgangsKdName'),
    ('tblVorgang', 8, 'VorgangsKdTelefon'),
    ('tblVorgang', 9, 'VorgangsKdFax'),
    ('tblVorgang', 10, 'VorgangsKdEmail'),
    ('tblVorgang', 11, 'VorgangsKdInternet'),
    ('tblVorgang', 12, 'VorgangsKdStrasse'),
    ('tblVorgang', 13, 'VorgangsKdPLZ');
CREATE TABLE tblVorgang_suche (
    ID INTEGER PRIMARY KEY,
    Suchtext TEXT NOT NULL
);
CREATE VIRTUAL TABLE tblVorgang_fts USING fts5(
    Suchtext,
    content='tblVorgang_suche',
    content_rowid='ID',
    tokenize='trigram case_sensitive 0'
);
CREATE TRIGGER tblVorgang_fts_insert AFTER INSERT ON tblVorgang_suche BEGIN
    INSERT INTO tblVorgang_fts (rowid, Suchtext) VALUES (new.ID, new.Suchtext);
END;
CREATE TRIGGER tblVorgang_fts_delete AFTER DELETE ON tblVorgang_suche BEGIN
    INSERT INTO tblVorgang_fts (tblVorgang_fts, rowid, Suchtext) VALUES ('delete', old.ID, old.Suchtext);
END;
CREATE TRIGGER tblVorgang_suchtext_insert AFTER INSERT ON tblVorgang BEGIN
    INSERT INTO tblVorgang_suche (ID, Suchtext)
    VALUES (new.IDVorgang,
           coalesce(new.VorgangsStatus, '') || char(31)
           || coalesce(new.Vorgangsart, '') || char(31)
           || coalesce(new.Vorgangsnummer, '') || char(31)
           || coalesce(strftime('%d.%m.%Y', new.Vorgangsdatum), '') || char(31)
           || coalesce(new.VorgangsKdFirma, '') || char(31)
           || coalesce(new.VorgangsKdAbteilung, '') || char(31)
           || coalesce(new.VorgangsKdVorname, '') || char(31)
           || coalesce(new.VorgangsKdName, '') || char(31)
           || coalesce(new.VorgangsKdTelefon, '') || char(31)
           || coalesce(new.VorgangsKdFax, '') || char(31)
           || coalesce(new.VorgangsKdEmail, '') || char(31)
           || coalesce(new.VorgangsKdInternet, '') || char(31)
           || coalesce(new.VorgangsKdStrasse, '') || char(31)
           || coalesce(new.VorgangsKdPLZ, ''));
END;
CREATE TRIGGER tblVorgang_suchtext_delete AFTER DELETE ON tblVorgang BEGIN
    DELETE FROM tblVorgang_suche WHERE ID = old.IDVorgang;
END;
CREATE TRIGGER tblVorgang_suchtext_update AFTER UPDATE OF IDVorgang, VorgangsStatus, Vorgangsart, Vorgangsnummer, Vorgangsdatum, VorgangsKdFirma, VorgangsKdAbteilung, VorgangsKdVorname, VorgangsKdName, VorgangsKdTelefon, VorgangsKdFax, VorgangsKdEmail, VorgangsKdInternet, VorgangsKdStrasse, VorgangsKdPLZ ON tblVorgang BEGIN
    DELETE FROM tblVorgang_suche WHERE ID = old.IDVorgang;
    INSERT INTO tblVorgang_suche (ID, Suchtext)
    VALUES (new.IDVorgang,
           coalesce(new.VorgangsStatus, '') || char(31)
           || coalesce(new.Vorgangsart, '') || char(31)
           || coalesce(new.Vorgangsnummer, '') || char(31)
           || coalesce(strftime('%d.%m.%Y', new.Vorgangsdatum), '') || char(31)
           || coalesce(new.VorgangsKdFirma, '') || char(31)
           || coalesce(new.VorgangsKdAbteilung, '') || char(31)
           || coalesce(new.VorgangsKdVorname, '') || char(31)
           || coalesce(new.VorgangsKdName, '') || char(31)
           || coalesce(new.VorgangsKdTelefon, '') || char(31)
           || coalesce(new.VorgangsKdFax, '') || char(31)
           || coalesce(new.VorgangsKdEmail, '') || char(31)
           || coalesce(new.VorgangsKdInternet, '') || char(31)
           || coalesce(new.VorgangsKdStrasse, '') || char(31)
           || coalesce(new.VorgangsKdPLZ, ''));
END;

-- Search index over tblKunden.
INSERT INTO tblSuchfelder (Tabelle, Position, Feld) VALUES
    ('tblKunden', 0, 'Firma'),
    ('tblKunden', 1, 'Abteilung'),
    ('tblKunden', 2, 'Name'),
    ('tblKunden', 3, 'Vorname'),
    ('tblKunden', 4, 'Strasse'),
    ('tblKunden', 5, 'Ort'),
    ('tblKunden', 6, 'PLZ'),
    ('tblKunden', 7, 'Telefon'),
    ('tblKunden', 8, 'Fax'),
    ('tblKunden', 9, 'Email'),
    ('tblKunden', 10, 'Internet');
CREATE TABLE tblKunden_suche (
    ID INTEGER PRIMARY KEY,
    Suchtext TEXT NOT NULL
);
CREATE VIRTUAL TABLE tblKunden_fts USING fts5(
    Suchtext,
    content='tblKunden_suche',
    content_rowid='ID',
    tokenize='trigram case_sensitive 0'
);
CREATE TRIGGER tblKunden_fts_insert AFTER INSERT ON tblKunden_suche BEGIN
    INSERT INTO tblKunden_fts (rowid, Suchtext) VALUES (new.ID, new.Suchtext);
END;
CREATE TRIGGER tblKunden_fts_delete AFTER DELETE ON tblKunden_suche BEGIN
    INSERT INTO tblKunden_fts (tblKunden_fts, rowid, Suchtext) VALUES ('delete', old.ID, old.Suchtext);
END;
CREATE TRIGGER tblKunden_suchtext_insert AFTER INSERT ON tblKunden BEGIN
    INSERT INTO tblKunden_suche (ID, Suchtext)
    VALUES (new.IDKunden,
           coalesce(new.Firma, '') || char(31)
           || coalesce(new.Abteilung, '') || char(31)
           || coalesce(new.Name, '') || char(31)
           || coalesce(new.Vorname, '') || char(31)
           || coalesce(new.Strasse, '') || char(31)
           || coalesce(new.Ort, '') || char(31)
           || coalesce(new.PLZ, '') || char(31)
           || coalesce(new.Telefon, '') || char(31)
           || coalesce(new.Fax, '') || char(31)
           || coalesce(new.Email, '') || char(31)
           || coalesce(new.Internet, ''));
END;
CREATE TRIGGER tblKunden_suchtext_delete AFTER DELETE ON tblKunden BEGIN
    DELETE FROM tblKunden_suche WHERE ID = old.IDKunden;
END;
CREATE TRIGGER tblKunden_suchtext_update AFTER UPDATE OF IDKunden, Firma, Abteilung, Name, Vorname, Strasse, Ort, PLZ, Telefon, Fax, Email, Internet ON tblKunden BEGIN
    DELETE FROM tblKunden_suche WHERE ID = old.IDKunden;
    INSERT INTO tblKunden_suche (ID, Suchtext)
    VALUES (new.IDKunden,
           coalesce(new.Firma, '') || char(31)
           || coalesce(new.Abteilung, '') || char(31)
           || coalesce(new.Name, '') || char(31)
           || coalesce(new.Vorname, '') || char(31)
           || coalesce(new.Strasse, '') || char(31)
           || coalesce(new.Ort, '') || char(31)
           || coalesce(new.PLZ, '') || char(31)
           || coalesce(new.Telefon, '') || char(31)
           || coalesce(new.Fax, '') || char(31)
           || coalesce(new.Email, '') || char(31)
           || coalesce(new.Internet, ''));
END;

-- Search index over tblArtikel.
INSERT INTO tblSuchfelder (Tabelle, Position, Feld) VALUES
    ('tblArtikel', 0, 'Artikelnummer'),
    ('tblArtikel', 1, 'Artikelbezeichnung'),
    ('tblArtikel', 2, 'Artikelbeschreibung');
CREATE TABLE tblArtikel_suche (
    ID INTEGER PRIMARY KEY,
    Suchtext TEXT NOT NULL
);
CREATE VIRTUAL TABLE tblArtikel_fts USING fts5(
    Suchtext,
    content='tblArtikel_suche',
    content_rowid='ID',
    tokenize='trigram case_sensitive 0'
);
CREATE TRIGGER tblArtikel_fts_insert AFTER INSERT ON tblArtikel_suche BEGIN
    INSERT INTO tblArtikel_fts (rowid, Suchtext) VALUES (new.ID, new.Suchtext);
END;
CREATE TRIGGER tblArtikel_fts_delete AFTER DELETE ON tblArtikel_suche BEGIN
    INSERT INTO tblArtikel_fts (tblArtikel_fts, rowid, Suchtext) VALUES ('delete', old.ID, old.Suchtext);
END;
CREATE TRIGGER tblArtikel_suchtext_insert AFTER INSERT ON tblArtikel BEGIN
    INSERT INTO tblArtikel_suche (ID, Suchtext)
    VALUES (new.IDArtikel,
           coalesce(new.Artikelnummer, '') || char(31)
           || coalesce(new.Artikelbezeichnung, '') || char(31)
           || coalesce(new.Artikelbeschreibung, ''));
END;
CREATE TRIGGER tblArtikel_suchtext_delete AFTER DELETE ON tblArtikel BEGIN
    DELETE FROM tblArtikel_suche WHERE ID = old.IDArtikel;
END;
CREATE TRIGGER tblArtikel_suchtext_update AFTER UPDATE OF IDArtikel, Artikelnummer, Artikelbezeichnung, Artikelbeschreibung ON tblArtikel BEGIN
    DELETE FROM tblArtikel_suche WHERE ID = old.IDArtikel;
    INSERT INTO tblArtikel_suche (ID, Suchtext)
    VALUES (new.IDArtikel,
           coalesce(new.Artikelnummer, '') || char(31)
           || coalesce(new.Artikelbezeichnung, '') || char(31)
           || coalesce(new.Artikelbeschreibung, ''));
END;

-- The rows every database starts with.
INSERT INTO tblSettings (ID, LetzteRechnungsnummer, DBVersion, Druckvorlage_Kundenliste, Druckvorlage_Artikelliste,
                         Druckvorlage_OffenePosten, UStFreiEUInfotext, UStFreiAuslandInfotext)
VALUES (1, 0, '', 'Kundenliste.html', 'Artikelliste.html', 'OffenePosten.html',
        'Steuerfreie innergemeinschaftliche Lieferung gemäß § 4 Nr. 1b UStG',
        'Steuerfreie Ausfuhrlieferung gemäß § 4 Nr. 1a UStG');

INSERT INTO tblStatus (IDStatus, Status) VALUES (1, 'Gebucht'), (2, 'Erledigt');

INSERT INTO tblVorgangsart (IDVorgangsart, Vorgangsart, VorgangsartDruckvorlage) VALUES
    (1, 'Angebot', 'Angebot.html'),
    (2, 'Auftragsbestätigung', 'Auftragsbestätigung.html'),
    (3, 'Lieferschein', 'Lieferschein.html'),
    (4, 'Rechnung', 'Rechnung.html'),
    (5, 'Mahnung', 'Mahnung.html'),
    (6, 'Gutschrift', 'Gutschrift.html');

INSERT INTO tblUSt (IDUST, UStSatz, UStBezeichnung) VALUES
    (1, 0, 'steuerfrei'),
    (2, 7, 'ermäßigter Steuersatz'),
    (3, 19, 'Regelsteuersatz');

INSERT INTO tblEinheit (IDEinheit, Einheit) VALUES (1, 'Stück'), (2, 'Stunde'), (3, 'Pauschal'), (4, 'kg'), (5, 'm');

INSERT INTO tblAnrede (IDAnrede, Anrede) VALUES (1, 'Herr'), (2, 'Frau'), (3, 'Firma'), (4, 'Herr Dr.'), (5, 'Frau Dr.');

PRAGMA user_version = 1;

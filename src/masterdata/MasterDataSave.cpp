/*
 * Stores a customer or an article from its screen, filling in a missing postal address or VAT key
 * first.
 */
#include "MasterDataSave.h"

#include "PostanschriftUpdate.h"
#include "datastore/Tdm.h"
#include "documents/Amounts.h"

void SaveKunde(Tdm &dm)
{
    Dataset &kunden = dm.tblKunden;
    Transaction transaction(dm.db);
    if (kunden.isEditing())
        kunden.post();
    // Checked after the post; MakeKundenPostanschrift then edits and posts the row again inside
    // the same transaction.
    if (Tdm::ReadFieldValue(kunden, QStringLiteral("Postanschrift"), ResultType::String).toString().isEmpty())
        MakeKundenPostanschrift(dm);
    transaction.commit();
}

void SaveArtikel(Tdm &dm)
{
    Dataset &artikel = dm.tblArtikel;
    if (!artikel.isEditing())
        return;
    if (Tdm::ReadFieldValue(artikel, QStringLiteral("IDUst"), ResultType::Integer).toInt() == 0)
        artikel.setValue(QStringLiteral("IDUst"), DefaultUstId);
    artikel.post();
}

#pragma once

#include "datastore/DatasetFilter.h"

#include <QStringList>
#include <optional>

// The fields the search box of the customers list looks through. Land, Postfach,
// the free fields, the VAT id, the number and the postal address are not searched.
QStringList KundenSearchFields();

// The fields the search box of the articles list looks through.
QStringList ArtikelSearchFields();

// The filter a search box puts on a master-data list: the text, without its
// surrounding blanks, as a literal substring of any of the fields, letter case
// aside. An empty text or "*" asks for the whole list: no filter.
std::optional<DatasetFilter> MasterDataSearchFilter(const QStringList &fields, const QString &searchText);

#pragma once

class TfrmMain;

// How the user left the list grids, the sort orders and the documents screen's year filter: saved
// when the main window closes and put back when it is first shown, grid by grid in a fixed order.
namespace ViewSettings {

// Applies the stored layouts, sort orders (each table read again in its order) and the year filter.
// What cannot be used is skipped; nothing of it stops the start.
void Load(TfrmMain &window);
// Writes the seven layouts, the six sort orders and the year filter, also when nothing changed.
void Save(TfrmMain &window);

} // namespace ViewSettings

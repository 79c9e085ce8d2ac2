#pragma once

// Document type ids with a fixed role in the workflow. The rows of
// tblVorgangsart carry their names and templates; 1 to 3 are the stages
// before the invoice.
namespace DocumentType {
constexpr int Invoice = 4;
constexpr int Reminder = 5;
// This type and every one above it is the last stage of a document's life.
constexpr int FinalStage = 6;
} // namespace DocumentType

// Status ids of a document; an empty status counts as not booked. Booked and
// done documents are locked against editing.
namespace DocumentStatus {
constexpr int NotBooked = 0;
constexpr int Booked = 1;
constexpr int Done = 2;
} // namespace DocumentStatus

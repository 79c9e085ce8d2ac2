#pragma once

class QSplitter;

// The size a user gave the second part of a splitter (the detail area below a list), kept per user
// from one run to the next under the splitter's object name. The list takes the rest.

// The remembered size, or fallback when the user never moved this splitter.
int RememberedDetailSize(const QSplitter *splitter, int fallback);
// From now on, every move of the splitter by the user is remembered.
void RememberDetailSize(QSplitter *splitter);

#pragma once

class Dataset;

// A list, navigator or bound control of the cursor is being shown: a cursor that waits to be asked
// reads its rows now (any other is left alone). A failure goes to the error box.
void OpenShownCursor(Dataset *dataset);

#pragma once

#include "assist/CompletionModel.h"

#include <QListWidget>

#include <functional>
#include <vector>

// The completion list beside the caret: a window that never takes the focus, so every key
// still reaches the editor first (which hands the list only the keys it may take). A click
// on an entry chooses it.
class CCompletionPopup : public QListWidget {
    Q_OBJECT
public:
    CCompletionPopup();

    void ShowEntries(const std::vector<SCompletionItem>& items, int selected, QPoint globalTopLeft);
    // Called with the row clicked.
    std::function<void(int row)> onChosen;

    static constexpr int kVisibleRows = 10;
    static constexpr size_t kMadeRows = 40;
};

#pragma once
// Lines read from a plug-in on their way into a memo box: collected while the operation reads and
// added in one edit when it ends, however it ends, so the box still shows every line read before
// a failure. Added one by one, each line would be laid out as it arrived.

#include <QStringList>
#include <utility>

#include "MemoEdit.h"

namespace talvo {

class PendingLines {
public:
    explicit PendingLines(MemoEdit* memo) : memo_(memo) {}
    PendingLines(const PendingLines&) = delete;
    PendingLines& operator=(const PendingLines&) = delete;
    ~PendingLines() { show(); }

    void add(QString line) { lines_.append(std::move(line)); }
    // Empties the box, forgetting the lines not shown yet.
    void clear() {
        lines_.clear();
        memo_->clearLines();
    }
    // Adds the lines collected so far to the box: one change.
    void show() { memo_->addLines(std::exchange(lines_, {})); }

private:
    MemoEdit* memo_;
    QStringList lines_;
};

}  // namespace talvo

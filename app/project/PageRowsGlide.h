#pragma once

#include <QUuid>
#include <vector>

namespace lumera {

// The page's rows passing from one listing to the next: rows that stay slide from their
// old place, new rows fade in, and rows that left fade out where they stood. Places are in
// rows; progress runs from 0 to 1.
class PageRowsGlide {
public:
    struct Leaving {
        QUuid id;
        int from = 0; // its row in the old listing
    };

    // Between two listings; false when no row came, went or moved, so nothing plays.
    bool start(const std::vector<QUuid>& before, const std::vector<QUuid>& after);
    void setProgress(double p) { progress_ = p; }
    void stop();
    bool running() const { return running_; }

    // How many rows a row of the new listing is drawn away from its place, and how opaque.
    double offset(int row) const;
    double opacity(int row) const;
    double leavingOpacity() const { return 1 - progress_; }
    const std::vector<Leaving>& leaving() const { return leaving_; }
    // The rows the list must stay tall enough for while it plays: the old and the new.
    int rowsHeld() const { return running_ ? held : 0; }

private:
    std::vector<int> shift; // per new row: old row minus new row; 0 for a new row
    std::vector<bool> arriving;
    std::vector<Leaving> leaving_;
    int held = 0;
    double progress_ = 1;
    bool running_ = false;
};

} // namespace lumera

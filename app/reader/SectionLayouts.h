#pragma once

#include "Reading/Layout/BoxText.h"
#include "Reading/Layout/FigureSize.h"
#include "Reading/Layout/LayoutStyle.h"
#include "Reading/Layout/SectionLayout.h"
#include "Reading/ReadingPlan.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace lumera {

// The laid-out sections of one page, for one width and style. Sections are laid out on the
// thread pool and come back on the main thread; a change of width or style drops them all,
// and a layout made for an older key or plan is thrown away when it arrives.
class SectionLayouts : public QObject {
    Q_OBJECT
public:
    struct Key {
        double width = 0;
        LayoutStyle style;
        friend bool operator==(const Key&, const Key&) = default;
    };

    explicit SectionLayouts(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<Key>& key() const { return key_; }
    int generation() const { return generation_; }
    const std::set<int>& waiting() const { return waiting_; }
    // Runs with the index of each section whose background layout is ready.
    std::function<void(int)> onLaid;

    // True when the key changed: every layout and waiting request is dropped.
    bool update(const Key& key);
    // Drops every layout, as a new plan does.
    void clear();
    const SectionLayout* layout(int section) const;
    // The plan is shared with the worker, which never changes it.
    void request(int section, std::shared_ptr<const ReadingPlan> plan,
                 const BoxText::SentenceMarks& marks);
    const SectionLayout* layoutNow(int section, const ReadingPlan& plan,
                                   const BoxText::SentenceMarks& marks);
    // A figure page reported its drawn height. True when that is news: every layout is
    // dropped, so the sections are laid out again with it.
    bool report(Block::Embed kind, const QString& source, double width, double height);

private:
    std::optional<Key> key_;
    std::map<int, SectionLayout> laid_;
    std::set<int> waiting_;
    int generation_ = 0;
    // Kept across key changes: each height belongs to one width.
    FigureHeights reported_;
};

} // namespace lumera

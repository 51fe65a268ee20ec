/*
 * Finds the pages that rest on given documents, directly or through other pages. A page's direct
 * sources are the documents its claims cite together with those its generation read; restingOn
 * then widens the set of reached ids pass by pass until a pass finds nothing new.
 */
#include "Model/RestingOn.h"

namespace lumera {

QSet<QUuid> Document::citedDocuments() const {
    QSet<QUuid> cited;
    if (!claims) return cited;
    for (const Claim& claim : *claims)
        for (const SourceRef& source : claim.sources)
            if (source.passage && source.passage->document) cited.insert(*source.passage->document);
    return cited;
}

QSet<QUuid> Document::documentsBehind() const {
    QSet<QUuid> behind = citedDocuments();
    if (generated && generated->documents)
        for (const GeneratedPage::DocumentRead& read : *generated->documents)
            behind.insert(read.id);
    return behind;
}

QSet<QUuid> restingOn(const std::vector<Document>& pages, const QSet<QUuid>& documents) {
    QSet<QUuid> found;
    QSet<QUuid> reach = documents;
    // Every pass but the last adds at least one page, so there are at most pages + 1 passes,
    // however the pages cite each other.
    std::vector<QSet<QUuid>> behind;
    // Worked out once per page, since every pass tests the same sets again.
    behind.reserve(pages.size());
    for (const Document& page : pages)
        behind.push_back(page.documentsBehind());
    while (true) {
        std::vector<QUuid> added;
        for (std::size_t index = 0; index < pages.size(); ++index) {
            if (found.contains(pages[index].id)) continue;
            // If A cites D and B cites A, starting from D the first pass adds A, the second adds B
            // and the third ends the search. A starting document is itself returned only if it is
            // one of the pages and rests on something reached.
            if (behind[index].intersects(reach)) added.push_back(pages[index].id);
        }
        if (added.empty()) return found;
        for (const QUuid& id : added) {
            found.insert(id);
            reach.insert(id);
        }
    }
}

} // namespace lumera

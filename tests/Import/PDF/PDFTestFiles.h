#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace lumera::PDFTest {

// A small PDF written object by object, for the structures a drawing program never makes:
// thousands of annotations, odd filters, deep outlines, huge or turned pages.
class PdfWriter {
public:
    // Reserves an object number, to refer to before its body is known.
    int reserve() {
        bodies.push_back({});
        return int(bodies.size());
    }
    int add(const QByteArray& body) {
        bodies.push_back(body);
        return int(bodies.size());
    }
    void set(int number, const QByteArray& body) { bodies[std::size_t(number - 1)] = body; }

    static QByteArray ref(int number) { return QByteArray::number(number) + " 0 R"; }

    QByteArray bytes(int root) const {
        QByteArray out = "%PDF-1.5\n";
        std::vector<qsizetype> offsets;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            offsets.push_back(out.size());
            out += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n" + bodies[i] + "\nendobj\n";
        }
        const qsizetype xref = out.size();
        out += "xref\n0 " + QByteArray::number(qulonglong(bodies.size() + 1)) + "\n0000000000 65535 f \n";
        for (qsizetype offset : offsets)
            out += QByteArray::number(qlonglong(offset)).rightJustified(10, '0') + " 00000 n \n";
        out += "trailer\n<< /Size " + QByteArray::number(qulonglong(bodies.size() + 1)) + " /Root " + ref(root) +
               " >>\nstartxref\n" + QByteArray::number(qlonglong(xref)) + "\n%%EOF\n";
        return out;
    }

private:
    std::vector<QByteArray> bodies;
};

inline QByteArray stream(const QByteArray& dictionary, const QByteArray& data) {
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// Lines of Helvetica text, 14 points apart, starting below the top eighth of a letter page
// where repeated lines would be taken for running heads.
inline QByteArray textContent(const QStringList& lines, double size = 11) {
    QByteArray content = "BT /F1 " + QByteArray::number(size) + " Tf 72 660 Td ";
    for (const QString& line : lines)
        content += "(" + line.toLatin1() + ") Tj 0 -14 Td ";
    return content + "ET";
}

// A document of pages with the given contents and page-dictionary entries. `catalogExtra`
// may add objects (an outline) once the pages' object numbers are known.
struct PageSpec {
    QByteArray content;
    QByteArray extra;
    QByteArray contentDictionary;
    QByteArray box = "[0 0 612 792]";
};

using CatalogExtra = std::function<QByteArray(PdfWriter&, const std::vector<int>& pages)>;

inline QByteArray document(const std::vector<PageSpec>& specs, const CatalogExtra& catalogExtra = {}) {
    PdfWriter w;
    const int catalog = w.reserve();
    const int pages = w.reserve();
    const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    QByteArray kids;
    std::vector<int> pageNumbers;
    for (const PageSpec& spec : specs) {
        const int content = w.add(stream(spec.contentDictionary, spec.content));
        const int page = w.add("<< /Type /Page /Parent " + PdfWriter::ref(pages) + " /MediaBox " + spec.box +
                               " /Contents " + PdfWriter::ref(content) + " /Resources << /Font << /F1 " +
                               PdfWriter::ref(font) + " >> >> " + spec.extra + " >>");
        pageNumbers.push_back(page);
        kids += PdfWriter::ref(page) + " ";
    }
    w.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(qulonglong(specs.size())) + " >>");
    const QByteArray extra = catalogExtra ? catalogExtra(w, pageNumbers) : QByteArray();
    w.set(catalog, "<< /Type /Catalog /Pages " + PdfWriter::ref(pages) + " " + extra + " >>");
    return w.bytes(catalog);
}

// An outline of (title, depth, page) entries in pre-order, as the catalog's "/Outlines".
struct OutlineItem {
    QByteArray title;
    int depth;
    int page;
};

inline CatalogExtra outline(std::vector<OutlineItem> items) {
    return [items](PdfWriter& w, const std::vector<int>& pages) {
        const int root = w.reserve();
        std::vector<int> numbers;
        for (std::size_t i = 0; i < items.size(); ++i)
            numbers.push_back(w.reserve());
        // Parent of each item, and the items under each parent, from the depths.
        std::vector<int> parent(items.size(), root);
        std::map<int, std::vector<std::size_t>> children;
        std::vector<std::size_t> stack;
        for (std::size_t i = 0; i < items.size(); ++i) {
            while (stack.size() > std::size_t(items[i].depth))
                stack.pop_back();
            parent[i] = stack.empty() ? root : numbers[stack.back()];
            children[parent[i]].push_back(i);
            stack.push_back(i);
        }
        const auto links = [&](int number) -> QByteArray {
            const auto found = children.find(number);
            if (found == children.end()) return {};
            return " /First " + PdfWriter::ref(numbers[found->second.front()]) + " /Last " +
                   PdfWriter::ref(numbers[found->second.back()]) + " /Count " +
                   QByteArray::number(qulonglong(found->second.size()));
        };
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::vector<std::size_t>& siblings = children[parent[i]];
            const auto at = std::find(siblings.begin(), siblings.end(), i) - siblings.begin();
            QByteArray body = "<< /Title (" + items[i].title + ") /Parent " + PdfWriter::ref(parent[i]) +
                              " /Dest [" + PdfWriter::ref(pages[std::size_t(items[i].page)]) + " /XYZ 0 792 0]";
            if (at > 0) body += " /Prev " + PdfWriter::ref(numbers[siblings[std::size_t(at - 1)]]);
            if (std::size_t(at) + 1 < siblings.size())
                body += " /Next " + PdfWriter::ref(numbers[siblings[std::size_t(at + 1)]]);
            w.set(numbers[i], body + links(numbers[i]) + " >>");
        }
        w.set(root, "<< /Type /Outlines" + links(root) + " >>");
        return "/Outlines " + PdfWriter::ref(root);
    };
}

// `bytes` as the file `name` in `folder`, for what reads a PDF from its path.
inline QString writtenTo(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

} // namespace lumera::PDFTest

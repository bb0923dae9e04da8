#include "imaging/DicomElementCount.h"

#include <QChar>
#include <algorithm>
#include <iterator>

namespace {

constexpr quint32 UndefinedLength = 0xFFFFFFFF;

class ElementWalk {
public:
    explicit ElementWalk(const QByteArray& bytes)
        : data_(reinterpret_cast<const uchar*>(bytes.constData())), size_(bytes.size()) {}

    bool Has(qint64 bytes) const { return at_ + bytes <= size_; }
    quint32 Get(qint64 offset, int bytes, bool bigEndian) const {
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | data_[at_ + offset + (bigEndian ? i : bytes - 1 - i)];
        return value;
    }

    // The elements from here on, in the given encoding; the meta group
    // (explicit, little endian) ends where another group starts.
    qint64 Count(bool explicitVr, bool bigEndian, bool metaOnly, qint64 limit) {
        qint64 count = 0;
        // A defined length beyond the end of the file ends the count: DCMTK
        // stops there too.
        auto fits = [&](quint32 length) { return length == UndefinedLength || Has(length); };
        bool fragments = false; // inside encapsulated pixel data
        while (Has(8) && count <= limit) {
            const quint32 group = Get(0, 2, bigEndian);
            const quint32 element = Get(2, 2, bigEndian);
            if (metaOnly && group != 0x0002)
                break;
            ++count;
            quint32 length = 0;
            bool sequence = false;
            bool bytesVr = !explicitVr; // implicit pixel data is OB or OW
            if (group == 0xFFFE) {      // items and delimiters: no VR
                length = Get(4, 4, bigEndian);
                at_ += 8;
                if (!fits(length))
                    break;
                if (element == 0xE0DD)
                    fragments = false;
                else if (element == 0xE000 && fragments && length != UndefinedLength)
                    at_ += length; // a fragment's compressed bytes
                continue;          // an item's elements follow
            }
            if (explicitVr) {
                const QByteArray vr(reinterpret_cast<const char*>(data_ + at_ + 4), 2);
                // VRs with a 16-bit length; any other, unknown ones too, has
                // two reserved bytes and a 32-bit length, as DCMTK reads them.
                static const QByteArray shortForms[] = {"AE", "AS", "AT", "CS", "DA", "DS", "DT",
                                                        "FD", "FL", "IS", "LO", "LT", "PN", "SH",
                                                        "SL", "SS", "ST", "TM", "UI", "UL", "US"};
                if (std::find(std::begin(shortForms), std::end(shortForms), vr) ==
                    std::end(shortForms)) {
                    if (!Has(12))
                        break;
                    length = Get(8, 4, bigEndian);
                    at_ += 12;
                } else {
                    length = Get(6, 2, bigEndian);
                    at_ += 8;
                }
                sequence = vr == "SQ";
                bytesVr = vr == "OB" || vr == "OW";
                if (metaOnly && element == 0x0010)
                    transferSyntax_ = QByteArray(reinterpret_cast<const char*>(data_ + at_),
                                                 qMin<qint64>(length, size_ - at_))
                                          .trimmed()
                                          .replace('\0', "");
            } else {
                length = Get(4, 4, bigEndian);
                at_ += 8;
            }
            if (!fits(length))
                break;
            if (length == UndefinedLength) { // a sequence's items or fragments follow
                // DCMTK reads pixel data of another VR as a sequence.
                fragments = group == 0x7FE0 && element == 0x0010 && bytesVr;
                continue;
            }
            // A value that starts as an item does is a sequence (DCMTK reads
            // unknown and implicit values so): its elements are counted too.
            const bool startsItem =
                Has(4) && Get(0, 2, bigEndian) == 0xFFFE && Get(2, 2, bigEndian) == 0xE000;
            if (!sequence && !startsItem)
                at_ += length;
        }
        return count;
    }

    // Without a transfer syntax DCMTK knows, it looks at the first element:
    // a VR of two capital letters after the tag.
    bool LooksExplicit() const {
        return Has(6) && QChar::isUpper(data_[at_ + 4]) && QChar::isUpper(data_[at_ + 5]);
    }
    void Skip(qint64 bytes) { at_ += bytes; }
    const QByteArray& TransferSyntax() const { return transferSyntax_; }

private:
    const uchar* data_;
    qint64 size_;
    qint64 at_ = 0;
    QByteArray transferSyntax_;
};

} // namespace

qint64 CountDicomElements(const QByteArray& bytes, qint64 limit) {
    ElementWalk walk(bytes);
    qint64 meta = 0;
    bool explicitVr = true;
    bool bigEndian = false;
    if (bytes.mid(128, 4) == "DICM") {
        walk.Skip(132);
        meta = walk.Count(true, false, true, limit);
        const QByteArray syntax = walk.TransferSyntax();
        if (syntax == "1.2.840.10008.1.2.1.99")
            return meta; // deflated
        const bool known = syntax == "1.2.840.10008.1.2" || syntax == "1.2.840.10008.1.2.1" ||
                           syntax == "1.2.840.10008.1.2.2" || syntax == "1.2.840.10008.1.2.5" ||
                           syntax.startsWith("1.2.840.10008.1.2.4.");
        explicitVr = known ? syntax != "1.2.840.10008.1.2" : walk.LooksExplicit();
        bigEndian = syntax == "1.2.840.10008.1.2.2";
    } else {
        explicitVr = walk.LooksExplicit();
    }
    return meta + walk.Count(explicitVr, bigEndian, false, limit - meta);
}

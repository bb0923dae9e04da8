#include "imaging/DicomElementSurvey.h"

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
        // Every defined length must fit in what is left of the file.
        auto fits = [&](quint32 length) {
            if (length == UndefinedLength || Has(length))
                return true;
            cutOff_ = true;
            return false;
        };
        bool fragments = false; // inside encapsulated pixel data
        while (Has(8) && count <= limit) {
            const quint32 group = Get(0, 2, bigEndian);
            const quint32 element = Get(2, 2, bigEndian);
            if (metaOnly && group != 0x0002)
                break;
            ++count;
            quint32 length = 0;
            bool sequence = false;
            if (group == 0xFFFE) { // items and delimiters: no VR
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
                static const QByteArray longForms[] = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ",
                                                       "SV", "UC", "UN", "UR", "UT", "UV"};
                if (std::find(std::begin(longForms), std::end(longForms), vr) !=
                    std::end(longForms)) {
                    if (!Has(12))
                        break;
                    length = Get(8, 4, bigEndian);
                    at_ += 12;
                } else {
                    length = Get(6, 2, bigEndian);
                    at_ += 8;
                }
                sequence = vr == "SQ";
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
                fragments = group == 0x7FE0 && element == 0x0010;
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

    qint64 At() const { return at_; }
    void Skip(qint64 bytes) { at_ += bytes; }
    const QByteArray& TransferSyntax() const { return transferSyntax_; }
    bool CutOff() const { return cutOff_; }

private:
    const uchar* data_;
    qint64 size_;
    qint64 at_ = 0;
    QByteArray transferSyntax_;
    bool cutOff_ = false;
};

} // namespace

DicomElementSurvey SurveyDicomElements(const QByteArray& bytes, qint64 limit) {
    ElementWalk walk(bytes);
    DicomElementSurvey survey;
    bool explicitVr = true;
    bool bigEndian = false;
    if (bytes.mid(128, 4) == "DICM") {
        walk.Skip(132);
        survey.elements = walk.Count(true, false, true, limit);
        const QByteArray syntax = walk.TransferSyntax();
        if (syntax == "1.2.840.10008.1.2.1.99") { // deflated
            survey.cutOff = walk.CutOff();
            return survey;
        }
        explicitVr = syntax != "1.2.840.10008.1.2";
        bigEndian = syntax == "1.2.840.10008.1.2.2";
    } else if (bytes.size() >= 6) {
        // No preamble: a VR of two capital letters after the first tag.
        explicitVr = QChar::isUpper(uchar(bytes[4])) && QChar::isUpper(uchar(bytes[5]));
    }
    if (!walk.CutOff())
        survey.elements += walk.Count(explicitVr, bigEndian, false, limit - survey.elements);
    survey.cutOff = walk.CutOff();
    return survey;
}

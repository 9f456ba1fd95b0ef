// cStringBuilder: a text buffer that grows in whole chunks (16384 bytes, 8192
// characters, by default), so that appending many small pieces costs neither
// an allocation nor a full copy per piece. The public members count
// characters; a bad range is refused with ErrorStringBuilder number 9 and the
// builder is left unchanged.
//
//   cStringBuilder sb;
//   sb.Append(QStringLiteral("abc"));     // Length 3, Capacity 8192
//   sb.Insert(0, QStringLiteral("xy"));   // "xyabc"
//   sb.Remove(1, 2);                      // "xbc"
//   int p = sb.Find(QStringLiteral("c")); // 3 (1-based, 0 when absent)
//   QString s = sb.toString();
//   sb.HeapMinimize();                    // spare room at most one chunk
#pragma once

#include <QString>
#include <stdexcept>

// A refused operation: Numero 9 for a range outside the content, 5 for a
// chunk size that is not positive.
class ErrorStringBuilder : public std::runtime_error {
public:
    ErrorStringBuilder(long numero, const char* descripcion) : std::runtime_error(descripcion), Numero(numero) {}
    long Numero;
};

class cStringBuilder {
public:
    int Length() const { return mLengthBytes / 2; }
    int Capacity() const { return mCapacityBytes / 2; }
    int ChunkSize() const { return mChunkBytes / 2; }
    // The next growth step, in characters; 0 or less is refused (error 5).
    void SetChunkSize(int iChunkSize);

    QString toString() const;
    // Replaces the whole content; the empty text also gives back the room.
    void TheString(const QString& sThis);
    void Clear();

    void Append(const QString& sThis);
    void AppendByVal(QString sThis) { Append(sThis); }
    // Appends the text and a carriage return with a line feed.
    void AppendNL(const QString& sThis);
    // Inserts before the character at 0-based offset iIndex (Length appends).
    void Insert(int iIndex, const QString& sThis);
    void InsertByVal(int iIndex, QString sThis) { Insert(iIndex, sThis); }
    // Removes lLen characters from 0-based offset iIndex.
    void Remove(int iIndex, int lLen);
    // The 1-based position of sToFind in the content, searching from
    // character lStartIndex (1 when 0 or less); compare 0 exact, 1 ignoring
    // case. 0 when not found.
    int Find(const QString& sToFind, int lStartIndex = 0, int compare = 0) const;
    void HeapMinimize();

private:
    void Crece(qint64 bytesNecesarios);

    QString mBuffer;           // content followed by blanks up to the capacity
    int mChunkBytes = 16384;
    int mLengthBytes = 0;
    int mCapacityBytes = 0;
};

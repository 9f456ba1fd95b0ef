/*
 * Keeps one QString as a block of capacity and a separate byte count of how much of it is content.
 * Writers call Crece before copying, so the block is large enough, and then move mLengthBytes.
 * Readers cut the block at that length, because what lies beyond it is filler or leftovers.
 */
#include "json/cstringbuilder.h"

#include <algorithm>
#include <limits>

namespace {

[[noreturn]] void FueraDeRango()
{
    throw ErrorStringBuilder(9, "Subscript out of range");
}

}  // namespace

void cStringBuilder::SetChunkSize(int iChunkSize)
{
    // The upper bound keeps the doubling to bytes within an int.
    if (iChunkSize <= 0 || iChunkSize > std::numeric_limits<int>::max() / 2)
        throw ErrorStringBuilder(5, "Invalid procedure call or argument");
    mChunkBytes = iChunkSize * 2;
}

// Adds whole chunks until necesarios bytes fit: from 0, a need of 16386 bytes gives 32768. The sum
// is 64-bit, and the limit is checked before the buffer is touched, so a refused growth changes
// nothing.
void cStringBuilder::Crece(qint64 necesarios)
{
    if (necesarios <= mCapacityBytes)
        return;
    qint64 nueva = mCapacityBytes;
    while (nueva < necesarios)
        nueva += mChunkBytes;
    if (nueva > std::numeric_limits<int>::max())
        throw std::bad_alloc();
    mBuffer.append(QString(int((nueva - mCapacityBytes) / 2), QLatin1Char(' ')));
    mCapacityBytes = int(nueva);
}

QString cStringBuilder::toString() const
{
    return mLengthBytes == 0 ? QString() : mBuffer.left(mLengthBytes / 2);
}

void cStringBuilder::TheString(const QString& sThis)
{
    if (sThis.isEmpty()) {
        Clear();
        return;
    }
    Crece(qint64(sThis.size()) * 2);
    std::copy(sThis.cbegin(), sThis.cend(), mBuffer.begin());
    mLengthBytes = int(sThis.size() * 2);
}

void cStringBuilder::Clear()
{
    mBuffer.clear();
    mLengthBytes = 0;
    mCapacityBytes = 0;
}

void cStringBuilder::Append(const QString& sThis)
{
    if (sThis.isEmpty())
        return;
    Crece(qint64(mLengthBytes) + qint64(sThis.size()) * 2);
    std::copy(sThis.cbegin(), sThis.cend(), mBuffer.begin() + mLengthBytes / 2);
    mLengthBytes += int(sThis.size() * 2);
}

void cStringBuilder::AppendNL(const QString& sThis)
{
    Append(sThis);
    Append(QStringLiteral("\r\n"));
}

void cStringBuilder::Insert(int iIndex, const QString& sThis)
{
    if (iIndex < 0 || qint64(iIndex) * 2 > mLengthBytes)
        FueraDeRango();
    if (sThis.isEmpty())
        return;
    const int largo = Length();
    Crece(qint64(mLengthBytes) + qint64(sThis.size()) * 2);
    QChar* datos = mBuffer.data();
    // The tail overlaps its destination, so it is copied from its end: inserting "xy" at 1 in
    // "abc" moves "bc" to offset 3, giving "axybc".
    std::copy_backward(datos + iIndex, datos + largo, datos + largo + sThis.size());
    std::copy(sThis.cbegin(), sThis.cend(), datos + iIndex);
    mLengthBytes += int(sThis.size() * 2);
}

void cStringBuilder::Remove(int iIndex, int lLen)
{
    if (iIndex < 0 || lLen < 0 || qint64(iIndex) + lLen > Length())
        FueraDeRango();
    QChar* datos = mBuffer.data();
    // Moving down allows a forward copy; the capacity stays.
    std::copy(datos + iIndex + lLen, datos + Length(), datos + iIndex);
    mLengthBytes -= lLen * 2;
}

int cStringBuilder::Find(const QString& sToFind, int lStartIndex, int compare) const
{
    const int desde = lStartIndex > 0 ? lStartIndex - 1 : 0;
    const QStringView contenido = QStringView(mBuffer).left(Length());
    if (desde > contenido.size())
        return 0;
    const qsizetype p = contenido.indexOf(sToFind, desde, compare == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive);
    return p < 0 ? 0 : int(p) + 1;
}

void cStringBuilder::HeapMinimize()
{
    // With 32768 bytes held and 100 used, one chunk goes; the remaining 16284 spare bytes are
    // within a chunk.
    int capacidad = mCapacityBytes;
    while (capacidad - mLengthBytes > mChunkBytes)
        capacidad -= mChunkBytes;
    if (capacidad != mCapacityBytes) {
        mBuffer.truncate(capacidad / 2);
        mCapacityBytes = capacidad;
    }
}

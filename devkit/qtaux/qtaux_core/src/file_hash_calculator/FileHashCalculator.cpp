/*
 * Public face of the file hash calculator. Each call forwards to a FileHashCalculatorImpl created
 * as this object's child, so Qt deletes it along with the calculator.
 */
#include "file_hash_calculator/FileHashCalculator.h"

#include "file_hash_calculator/impl/FileHashCalculatorImpl.h"

using qtaux_core_file_hash_calculator_impl::FileHashCalculatorImpl;

FileHashCalculator::FileHashCalculator(int algorithm, const QString &filePath, qint64 startPos,
                                       qint64 endPos, QObject *parent)
    : QObject(parent)
    , m_impl(new FileHashCalculatorImpl(algorithm, filePath, startPos, endPos, this))
{
    // Signal-to-signal connections re-emit the impl's signals with the same arguments, on the
    // calculator's thread where the impl lives.
    connect(m_impl, &FileHashCalculatorImpl::progress, this, &FileHashCalculator::progress);
    connect(m_impl, &FileHashCalculatorImpl::finished, this, &FileHashCalculator::finished);
}

void FileHashCalculator::start()
{
    m_impl->start();
}

FileHashCalculatorError FileHashCalculator::error() const
{
    return m_impl->error();
}

QByteArray FileHashCalculator::result() const
{
    return m_impl->result();
}

#include "moc_FileHashCalculator.cpp"

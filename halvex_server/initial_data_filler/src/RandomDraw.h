#pragma once

#include <QList>
#include <QRandomGenerator>

namespace initial_data_filler_impl {

// The draws that make test data look random; from Qt's process-wide
// generator, not for secrets.

// Uniform in [0, count); count must be positive.
inline qsizetype uniformIndex(qsizetype count)
{
    Q_ASSERT(count > 0);
    return qsizetype(QRandomGenerator::global()->bounded(qint64(count)));
}

// Uniform in [0, 1).
inline double uniformDouble()
{
    return QRandomGenerator::global()->generateDouble();
}

// Removes and returns an element at a uniform index; the list must not be empty.
template<typename T>
T takeRandom(QList<T> *list)
{
    return list->takeAt(uniformIndex(list->size()));
}

// Every order equally likely.
template<typename T>
QList<T> shuffled(QList<T> list)
{
    QList<T> result;
    result.reserve(list.size());
    while (!list.isEmpty())
        result.append(takeRandom(&list));
    return result;
}

} // namespace initial_data_filler_impl

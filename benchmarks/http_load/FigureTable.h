#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The figures of a run as a Markdown table, one row per measurement: what
// was measured, the ceiling's value, the server's and how they compare;
// with notes on the machine below it.
class FigureTable
{
public:
    void addRow(const QString &figure, const QString &ceiling, const QString &server,
                const QString &comparison);
    void addNote(const QString &note);

    QString toMarkdown() const;

private:
    QList<QStringList> m_rows;
    QStringList m_notes;
};

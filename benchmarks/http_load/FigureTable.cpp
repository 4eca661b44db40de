#include "FigureTable.h"

namespace {

QString markdownRow(const QStringList &cells, const QList<qsizetype> &widths)
{
    QString row = QStringLiteral("|");
    for (qsizetype i = 0; i < cells.size(); ++i)
        row += QLatin1Char(' ') + cells.at(i).leftJustified(widths.at(i)) + QStringLiteral(" |");
    return row + QLatin1Char('\n');
}

} // namespace

void FigureTable::addRow(const QString &figure, const QString &ceiling, const QString &server,
                         const QString &comparison)
{
    m_rows.append({figure, ceiling, server, comparison});
}

void FigureTable::addNote(const QString &note)
{
    m_notes.append(note);
}

QString FigureTable::toMarkdown() const
{
    const QStringList header{QStringLiteral("figure"), QStringLiteral("ceiling"),
                             QStringLiteral("halvex_server"), QStringLiteral("server vs ceiling")};
    QList<qsizetype> widths;
    for (const QString &cell : header)
        widths.append(cell.size());
    for (const QStringList &row : m_rows) {
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = qMax(widths.at(i), row.at(i).size());
    }
    QStringList rule;
    for (const qsizetype width : widths)
        rule.append(QString(width, QLatin1Char('-')));
    QString text = markdownRow(header, widths) + markdownRow(rule, widths);
    for (const QStringList &row : m_rows)
        text += markdownRow(row, widths);
    for (const QString &note : m_notes)
        text += QStringLiteral("\n- ") + note;
    return text + QLatin1Char('\n');
}

#pragma once
// Feeding CSV rows to a register as the screen would, without one (the `import` road of the job runner).
#include <QList>
#include <QString>
#include <QStringList>

class Connection;
class QTextStream;

// One record of a CSV text and the line it starts on (1-based; a quoted cell may span lines).
struct LinhaCsv {
    int linha = 0;
    QStringList celulas;
};

// Parses CSV text: `sep` between cells, cells in double quotes may hold the separator, line breaks
// and "" for a quote. Blank lines are skipped.
QList<LinhaCsv> LerCsv(const QString& texto, QChar sep);
// ';' when the header line has more ';' than ',' outside quotes, else ','.
QChar DetectarSeparadorCsv(const QString& cabecalho);

// Creates the register `classe` by name in import mode and, for each row of `arquivoCsv` (UTF-8,
// a header of field names in any case), appends a row, sets the non-empty cells in field order with
// the field's enter and exit events around each, and posts. A refused row is written to `erros` as
// "line N: MESSAGE" with the register's message, and nothing of it stays in the database. Returns
// the number of refused rows. File-level faults (no file, unknown class, a column naming no field)
// raise nException before any row is read. `conn` is the session's connection while it runs.
int ExecutarImportacao(Connection& conn, const QString& classe, const QString& arquivoCsv, QTextStream& erros);

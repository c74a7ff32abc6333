#pragma once
// Feeding CSV rows to a register as the screen would, without one (the `import` road of the job runner).
#include <QByteArray>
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

// A record the reader refused, with the line it starts on.
struct ErroCsv {
    int linha = 0;
    QString mensagem;
};

struct LeituraCsv {
    QList<LinhaCsv> linhas;
    QList<ErroCsv> erros;  // by line; a refused record is not among `linhas`
};

// Parses CSV text: `sep` between cells, cells in double quotes may hold the separator, line breaks
// and "" for a quote. Blank lines are skipped. A record holding a NUL character, or a quote that is
// never closed (the rest of the text would become one cell), is refused.
LeituraCsv LerCsv(const QString& texto, QChar sep);
// ';' when the header line has more ';' than ',' outside quotes, else ','.
QChar DetectarSeparadorCsv(const QString& cabecalho);

// The file's bytes as text: "utf-8" (the default; an invalid sequence is refused with its line) or
// "windows-1252", the encoding Brazilian spreadsheets save in. A leading byte-order mark is dropped.
struct TextoCsv {
    QString texto;
    ErroCsv erro;  // linha 0: none
};
TextoCsv DecodificarCsv(const QByteArray& bytes, const QString& codificacao);

// Creates the register `classe` by name in import mode and, for each row of `arquivoCsv` (a header of
// field names in any case), appends a row, sets the non-empty cells in field order with the field's
// enter and exit events around each, and posts. The whole file is one transaction: every refused row
// (by the reader, with more or fewer cells than the header, or by the register) is written to `erros`
// as "line N: MESSAGE" and, when any row is refused, nothing of the file stays in the database.
// Returns the number of refused rows (0: all written). File-level faults (no file, unknown class or
// encoding, a column naming no field) raise nException before any row is read. `conn` is the
// session's connection while it runs; the session's progress shows the rows read.
int ExecutarImportacao(Connection& conn, const QString& classe, const QString& arquivoCsv, QTextStream& erros, const QString& codificacao = {});

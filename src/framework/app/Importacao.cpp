/*
 * Imports a CSV file into a register through its own data module, so each row passes the field
 * handlers and the posting that the module defines. The bytes are decoded, the separator is
 * guessed from the header, the text is split into records and the header cells are bound to data
 * set fields. Reading goes on after most refusals, so one run can report many bad lines, but a
 * single refusal leaves the whole file unsaved. While it runs, the session's connection is
 * replaced by the one given.
 */
#include "app/Importacao.h"

#include "core/Exceptions.h"
#include "core/Progress.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/ErrosBanco.h"
#include "db/TravaEmpresa.h"
#include "dm/DMClientDataSet.h"
#include "registry/Registry.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <climits>
#include <memory>

// Works in one pass with two states, inside and outside quotes. Separators and line ends count
// only outside, so a;"b;c" gives the cells a and b;c. Each record keeps the file line where it
// began, which differs from its position in the list once cells hold line breaks or lines are
// blank.
LeituraCsv LerCsv(const QString& texto, QChar sep) {
    LeituraCsv out;
    LinhaCsv atual;
    QString celula;
    bool aspas = false;
    bool temConteudo = false;  // the record has a cell or text, so a line end closes it
    bool nulo = false;
    int linha = 1;
    int linhaAspas = 0;
    atual.linha = 1;
    auto fecharRegistro = [&] {
        // Blank lines have no content and give no record. A line with just one separator has
        // content and gives two empty cells.
        if (temConteudo) {
            atual.celulas << celula;
            if (nulo)
                out.erros << ErroCsv{atual.linha, QStringLiteral("A linha contém um caractere nulo.")};
            else
                out.linhas << atual;
        }
        atual = LinhaCsv{};
        celula.clear();
        temConteudo = false;
        nulo = false;
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QChar(0))
            nulo = true;
        if (aspas) {
            if (c == u'"') {
                // A doubled quote inside quotes stands for one quote character: "a""b" is read as
                // a"b. The extra increment skips the second one, which would otherwise close the
                // cell.
                if (i + 1 < texto.size() && texto.at(i + 1) == u'"') {
                    celula += u'"';
                    ++i;
                } else {
                    aspas = false;
                }
            } else {
                if (c == u'\n')
                    ++linha;
                celula += c;
            }
            continue;
        }
        if (c == u'"') {
            if (!temConteudo)
                atual.linha = linha;
            // A quote opens quoted text anywhere in a cell, so ab"c;d" is the single cell abc;d.
            // The line is remembered for the message when the closing quote never comes.
            aspas = true;
            linhaAspas = linha;
            temConteudo = true;
        } else if (c == sep) {
            if (!temConteudo)
                atual.linha = linha;
            atual.celulas << celula;
            celula.clear();
            temConteudo = true;
        } else if (c == u'\r') {
            // Dropping carriage returns makes CRLF and LF files read alike; inside quotes they
            // stay in the cell.
            continue;
        } else if (c == u'\n') {
            fecharRegistro();
            ++linha;
            atual.linha = linha;
        } else {
            if (!temConteudo)
                atual.linha = linha;
            celula += c;
            temConteudo = true;
        }
    }
    if (aspas) {
        // The rest of the text would be one cell: the record is refused, not guessed at.
        out.erros << ErroCsv{linhaAspas, QStringLiteral("Aspas abertas e não fechadas: o resto do arquivo seria uma célula só.")};
        return out;
    }
    // The last record may lack a line end. After a final line end there is no content, so nothing
    // extra is added.
    fecharRegistro();
    return out;
}

namespace {

// The line (1-based) holding byte `pos`.
int linhaDoByte(const QByteArray& bytes, qsizetype pos) { return int(bytes.left(pos).count('\n')) + 1; }

// Position of the first byte that is not part of a well-formed UTF-8 sequence, or -1.
qsizetype primeiroByteInvalidoUtf8(const QByteArray& b) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0, minimo = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
            minimo = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
            minimo = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
            minimo = 0x10000;
        } else
            return i;
        // The last continuation byte sits at i + extra, so a sequence cut off by the end of the
        // data is reported at its lead byte.
        if (i + extra >= n)
            return i;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 0xE9, the
            // letter é.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // These byte patterns have the right shape but no valid meaning. E0 80 80 decodes to 0,
        // under the 0x800 minimum for three bytes, and ED A0 80 decodes to the surrogate 0xD800.
        if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += extra + 1;
    }
    return -1;
}

QString deWindows1252(const QByteArray& bytes) {
    // 0x80–0x9F are printable in windows-1252; the five holes keep their control characters.
    static const char16_t alto[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Each byte gives exactly one character, so the size is known beforehand. Outside 0x80–0x9F
    // the byte value is already the code point: 0xE7 is ç.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        *d++ = (c >= 0x80 && c <= 0x9F) ? QChar(alto[c - 0x80]) : QChar(char16_t(c));
    }
    return out;
}

}  // namespace

// Bad content is returned in erro with a line of at least 1, which the caller tests, while an
// unknown encoding name throws. An empty name means UTF-8.
TextoCsv DecodificarCsv(const QByteArray& bytes, const QString& codificacao) {
    const QString nome = codificacao.trimmed().toLower();
    TextoCsv out;
    if (nome.isEmpty() || nome == u"utf-8" || nome == u"utf8") {
        // QString::fromUtf8 replaces malformed bytes without failing, and the replacement
        // characters would end up in the register, so the bytes are checked first.
        const qsizetype ruim = primeiroByteInvalidoUtf8(bytes);
        if (ruim >= 0) {
            out.erro = {linhaDoByte(bytes, ruim),
                        QStringLiteral("O arquivo não está em UTF-8. Para um arquivo salvo por planilha, use --codificacao windows-1252.")};
            return out;
        }
        out.texto = QString::fromUtf8(bytes);
    } else if (nome == u"windows-1252" || nome == u"cp1252") {
        out.texto = deWindows1252(bytes);
    } else {
        throw nException(QStringLiteral("Codificação desconhecida: %1. Use utf-8 ou windows-1252.").arg(codificacao));
    }
    // A byte order mark left in place would become part of the first column's name, and its field
    // would not be found.
    if (out.texto.startsWith(QChar(0xFEFF)))
        out.texto.remove(0, 1);
    return out;
}

// Counts separators outside quotes in the first line only: CODIGO;"A,B";NOME has two semicolons
// and no comma. A tie, including a single column with neither, gives the comma.
QChar DetectarSeparadorCsv(const QString& cabecalho) {
    int pv = 0, v = 0;
    bool aspas = false;
    for (const QChar c : cabecalho) {
        if (c == u'\n')
            break;
        if (c == u'"')
            aspas = !aspas;
        else if (!aspas && c == u';')
            ++pv;
        else if (!aspas && c == u',')
            ++v;
    }
    return pv > v ? QChar(u';') : QChar(u',');
}

namespace {

// The cell as the field's SetAsString reads it: dates dd/MM/yyyy, numbers with a decimal point.
QString normalizar(const TnField& f, const QString& celula) {
    const QString t = celula.trimmed();
    switch (f.DataType()) {
    case TnFieldType::Date:
    case TnFieldType::DateTime: {
        static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(.*)$"));
        const auto m = iso.match(t);
        // 2024-03-05T10:20 becomes 05/03/2024 10:20. The pattern checks digits, not the calendar,
        // and other forms go on unchanged to SetAsString.
        if (m.hasMatch())
            return m.captured(3) + u'/' + m.captured(2) + u'/' + m.captured(1) + m.captured(4).replace(u'T', u' ');
        return t;
    }
    case TnFieldType::SmallInt:
    case TnFieldType::Integer:
    case TnFieldType::LargeInt:
    case TnFieldType::Float:
    case TnFieldType::Currency:
    case TnFieldType::BCD:
        // Only a comma marks the point as a thousands mark: 1.234,56 becomes 1234.56, but 1.234
        // alone keeps its point as the decimal one.
        if (t.contains(u',')) {
            QString n = t;
            n.remove(u'.');  // "1.234,56": the points group thousands
            return n.replace(u',', u'.');
        }
        return t;
    // Text cells keep their outer blanks; only dates and numbers are trimmed.
    default: return celula;
    }
}

QString mensagemDe(const nException& e) {
    QString m = e.message().isEmpty() ? QStringLiteral("Registro recusado.") : e.message();
    if (const QString d = detalheDoErro(e); !d.isEmpty())
        m += QStringLiteral("\n  detalhe: ") + d;
    return m;
}

// The session's connection is `conn` while the import runs.
class ConexaoDaSessao {
public:
    explicit ConexaoDaSessao(Connection& conn) : m_antes(Sessao::atual().conexao()) { Sessao::atual().setConexao(&conn); }
    ~ConexaoDaSessao() { Sessao::atual().setConexao(m_antes); }
    ConexaoDaSessao(const ConexaoDaSessao&) = delete;
    ConexaoDaSessao& operator=(const ConexaoDaSessao&) = delete;

private:
    Connection* m_antes;
};

int empresaDaLinha(TnClientDataSet& ds) {
    // The row's own company wins when it is positive. A missing, null or zero value falls back to
    // the session's company.
    if (const TnField* f = ds.FindField(QStringLiteral("CODIGOEMPRESA")))
        if (const int e = f->AsVariant().toInt(); e > 0)
            return e;
    return Sessao::atual().codigoEmpresa();
}

}  // namespace

// Returns the number of refusals, and zero means the file was saved. An unreadable file, a wrong
// class or an unknown column throws, while faults in the content are written to erros and counted.
int ExecutarImportacao(Connection& conn, const QString& classe, const QString& arquivoCsv, QTextStream& erros, const QString& codificacao) {
    QFile arquivo(arquivoCsv);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw nException(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(arquivoCsv));
    auto recusar = [&](int linha, const QString& mensagem) {
        erros << "line " << linha << ": " << mensagem << '\n';
        erros.flush();
    };
    const TextoCsv texto = DecodificarCsv(arquivo.readAll(), codificacao);
    if (texto.erro.linha > 0) {
        recusar(texto.erro.linha, texto.erro.mensagem);
        return 1;
    }
    const LeituraCsv lido = LerCsv(texto.texto, DetectarSeparadorCsv(texto.texto));
    const QList<LinhaCsv>& linhas = lido.linhas;
    if (linhas.isEmpty() && lido.erros.isEmpty())
        throw nException(QStringLiteral("O arquivo %1 não tem cabeçalho.").arg(arquivoCsv));
    if (linhas.isEmpty() || (!lido.erros.isEmpty() && lido.erros.first().linha < linhas.first().linha)) {
        recusar(lido.erros.first().linha, lido.erros.first().mensagem);  // the header itself
        return 1;
    }

    // Declared before the data module, so it is destroyed after it: the module is created, used
    // and freed under conn.
    const ConexaoDaSessao sessao(conn);
    std::unique_ptr<TnDM> criado(CriarDMNovo(classe));
    auto* dm = qobject_cast<TnDMClientDataSet*>(criado.get());
    if (!dm || dm->PegarTipoObjeto() != 1)
        throw nException(QStringLiteral("A classe %1 não é um cadastro.").arg(classe));
    dm->SetImportacao(true);
    dm->SetVerificarConsultas(true);
    dm->Abrir();
    TnClientDataSet& ds = dm->nClientDataSet();

    // Columns by field, in the data set's field order.
    struct Coluna {
        TnField* campo;
        int celula;
    };
    std::vector<Coluna> colunas;
    const LinhaCsv& cabecalho = linhas.first();
    int recusadas = 0;
    QSet<QString> vistas;
    for (int c = 0; c < cabecalho.celulas.size(); ++c) {
        const QString nome = cabecalho.celulas.at(c).trimmed();
        // A column without a name is skipped, yet its cells still count towards the width each row
        // must have.
        if (nome.isEmpty())
            continue;
        TnField* f = ds.FindField(nome);
        if (!f || f->FieldKind() != TnFieldKind::Data)
            throw nException(QStringLiteral("A coluna %1 não é um campo de %2.").arg(nome, classe));
        // The key is the name of the field found, not the text in the header, so two spellings
        // that reach the same field count as a repeat.
        if (vistas.contains(f->FieldName().toUpper())) {
            recusar(cabecalho.linha, QStringLiteral("A coluna %1 aparece mais de uma vez no cabeçalho.").arg(nome));
            return 1;
        }
        vistas.insert(f->FieldName().toUpper());
        colunas.push_back({f, c});
    }
    // Fields are filled in this order whatever the file's column order, while celula keeps the
    // original position. For the header NOME;CODIGO with CODIGO first in the data set, the list is
    // CODIGO from cell 1, then NOME from cell 0.
    std::sort(colunas.begin(), colunas.end(), [](const Coluna& a, const Coluna& b) { return a.campo->Index() < b.campo->Index(); });

    // The reader's refusals and the register's, in the order of the file's lines.
    qsizetype proximoErro = 0;
    // Both lists rise by line, so one index is enough to merge them: reader errors before the
    // given line are written and counted first, each once.
    auto errosDoLeitorAte = [&](int linha) {
        for (; proximoErro < lido.erros.size() && lido.erros.at(proximoErro).linha < linha; ++proximoErro) {
            ++recusadas;
            recusar(lido.erros.at(proximoErro).linha, lido.erros.at(proximoErro).mensagem);
        }
    };

    Progress& progresso = Sessao::atual().progress();
    const int total = int(linhas.size() - 1);
    const QString nomeArquivo = QFileInfo(arquivoCsv).fileName();
    progresso.iniciar(QStringLiteral("Importando %1").arg(nomeArquivo), total);
    // The destructor ends the progress on each way out, early returns and exceptions included.
    struct Fim {
        Progress& p;
        ~Fim() { p.finalizar(); }
    } fim{progresso};
    // The text changes about ten times per import: 250 rows give a step of 25. The minimum of 1
    // prevents a division by zero in the modulo when there are fewer than ten rows.
    const int passo = std::max(1, total / 10);

    // The file's transaction waits for the company's other writers, so the numbers the rows draw
    // are their own.
    const GravacaoDaEmpresa trava(conn, Sessao::atual().codigoEmpresa());
    Transacao tudo(conn);  // the file is written whole or not at all
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const LinhaCsv& l = linhas.at(i);
        errosDoLeitorAte(l.linha);
        if (progresso.cancelado()) {
            // Returning without the commit drops the rows already posted. The added 1 keeps the
            // result above zero even if no row was refused.
            recusar(l.linha, QStringLiteral("Importação cancelada; nada foi gravado."));
            return recusadas + 1;
        }
        if (i % passo == 0)
            progresso.setTexto(QStringLiteral("Importando %1: linha %2 de %3").arg(nomeArquivo).arg(i).arg(total));
        progresso.avancar();
        // Cells are fetched by header position, so a shorter row would be read past its end and a
        // longer one could be shifted.
        if (l.celulas.size() != cabecalho.celulas.size()) {
            ++recusadas;
            recusar(l.linha, QStringLiteral("A linha tem %1 células e o cabeçalho %2.").arg(l.celulas.size()).arg(cabecalho.celulas.size()));
            continue;
        }
        try {
            Transacao t(conn);  // a refused row leaves the others' work as it was
            ds.Append();
            for (const Coluna& c : colunas) {
                const QString celula = l.celulas.at(c.celula);
                // Entering and leaving run for empty cells too, but the value is then left alone:
                // what Append or a handler put in the field stays.
                dm->CampoEntrar(c.campo->FieldName());
                if (!celula.trimmed().isEmpty())
                    c.campo->SetAsString(normalizar(*c.campo, celula));
                dm->CampoSair(c.campo->FieldName());
            }
            // The company can be read only after the cells are set, since the row may name another
            // one than the session's.
            const GravacaoDaEmpresa daLinha(conn, empresaDaLinha(ds));
            ds.Post();
            t.commit();
        } catch (const nException& e) {
            ++recusadas;
            recusar(l.linha, mensagemDe(e));
            // The row's transaction was already undone when the exception left the block; this
            // drops the half-filled record so it does not linger into the next Append.
            if (ds.IsEditing())
                ds.Cancel();
            const auto* banco = dynamic_cast<const EDatabaseError*>(&e);
            // A duplicate key concerns this row alone, so the loop goes on, as it does after a
            // refusal that is no database error. An abort or another database error ends the
            // import.
            if (dynamic_cast<const EAbort*>(&e) || (banco && banco->classe() != EDatabaseError::ChaveDuplicada))
                return recusadas;  // the database failed: the rows after it are not read
        }
    }
    // Errors after the last good row, such as an unclosed quote, have no later row to bring them
    // out. They must be counted before the commit is decided.
    errosDoLeitorAte(INT_MAX);
    if (recusadas == 0)
        tudo.commit();
    return recusadas;
}

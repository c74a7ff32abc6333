#include "app/Importacao.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/ErrosBanco.h"
#include "db/TravaEmpresa.h"
#include "dm/DMClientDataSet.h"
#include "registry/Registry.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <memory>

QList<LinhaCsv> LerCsv(const QString& texto, QChar sep) {
    QList<LinhaCsv> linhas;
    LinhaCsv atual;
    QString celula;
    bool aspas = false;
    bool temConteudo = false;  // the record has a cell or text, so a line end closes it
    int linha = 1;
    atual.linha = 1;
    auto fecharRegistro = [&] {
        if (temConteudo) {
            atual.celulas << celula;
            linhas << atual;
        }
        atual = LinhaCsv{};
        celula.clear();
        temConteudo = false;
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (aspas) {
            if (c == u'"') {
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
            aspas = true;
            temConteudo = true;
        } else if (c == sep) {
            atual.celulas << celula;
            celula.clear();
            temConteudo = true;
        } else if (c == u'\r') {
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
    fecharRegistro();
    return linhas;
}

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
        if (t.contains(u',')) {
            QString n = t;
            n.remove(u'.');  // "1.234,56": the points group thousands
            return n.replace(u',', u'.');
        }
        return t;
    default:
        return celula;
    }
}

QString mensagemDe(const std::exception& e) {
    QString m;
    if (const auto* n = dynamic_cast<const nException*>(&e))
        m = n->message().isEmpty() ? QStringLiteral("Registro recusado.") : n->message();
    else
        m = QString::fromUtf8(e.what());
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
    if (const TnField* f = ds.FindField(QStringLiteral("CODIGOEMPRESA")))
        if (const int e = f->AsVariant().toInt(); e > 0)
            return e;
    return Sessao::atual().codigoEmpresa();
}

}  // namespace

int ExecutarImportacao(Connection& conn, const QString& classe, const QString& arquivoCsv, QTextStream& erros) {
    QFile arquivo(arquivoCsv);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw nException(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(arquivoCsv));
    QString texto = QString::fromUtf8(arquivo.readAll());
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    const QList<LinhaCsv> linhas = LerCsv(texto, DetectarSeparadorCsv(texto));
    if (linhas.isEmpty())
        throw nException(QStringLiteral("O arquivo %1 não tem cabeçalho.").arg(arquivoCsv));

    const ConexaoDaSessao sessao(conn);
    std::unique_ptr<TnDM> criado(CriarDMNovo(classe));
    auto* dm = qobject_cast<TnDMClientDataSet*>(criado.get());
    if (!dm || dm->PegarTipoObjeto() != 1)
        throw nException(QStringLiteral("A classe %1 não é um cadastro.").arg(classe));
    dm->SetImportacao(true);
    dm->Abrir();
    TnClientDataSet& ds = dm->nClientDataSet();

    // Columns by field, in the data set's field order.
    struct Coluna { TnField* campo; int celula; };
    std::vector<Coluna> colunas;
    const QStringList& cabecalho = linhas.first().celulas;
    for (int c = 0; c < cabecalho.size(); ++c) {
        const QString nome = cabecalho.at(c).trimmed();
        if (nome.isEmpty())
            continue;
        TnField* f = ds.FindField(nome);
        if (!f || f->FieldKind() != TnFieldKind::Data)
            throw nException(QStringLiteral("A coluna %1 não é um campo de %2.").arg(nome, classe));
        colunas.push_back({f, c});
    }
    std::sort(colunas.begin(), colunas.end(), [](const Coluna& a, const Coluna& b) { return a.campo->Index() < b.campo->Index(); });

    // Each row's transaction waits for the company's other writers, so the numbers a row draws
    // are its own.
    const GravacaoDaEmpresa trava(conn, Sessao::atual().codigoEmpresa());
    int recusadas = 0;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const LinhaCsv& l = linhas.at(i);
        try {
            Transacao t(conn);  // whatever the register writes for this row goes or stays together
            ds.Append();
            for (const Coluna& c : colunas) {
                const QString celula = c.celula < l.celulas.size() ? l.celulas.at(c.celula) : QString();
                dm->CampoEntrar(c.campo->FieldName());
                if (!celula.trimmed().isEmpty())
                    c.campo->SetAsString(normalizar(*c.campo, celula));
                dm->CampoSair(c.campo->FieldName());
            }
            const GravacaoDaEmpresa daLinha(conn, empresaDaLinha(ds));
            ds.Post();
            t.commit();
        } catch (const std::exception& e) {
            ++recusadas;
            erros << "line " << l.linha << ": " << mensagemDe(e) << '\n';
            erros.flush();
            if (ds.IsEditing())
                ds.Cancel();
        }
    }
    return recusadas;
}

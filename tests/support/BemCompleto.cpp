/*
 * Seeds the current session's database with rows for tests: assets, asset groups and the settings
 * of company 1. The functions share no state of their own and take the connection from
 * Sessao::atual(), so a connection must be bound to the session before a call. An asset is built
 * in stages, and the code its first insert returns keys the later rows.
 */
#include "support/BemCompleto.h"

#include "base/RukServicos.h"
#include "core/Sessao.h"
#include "db/Connection.h"

namespace {
// Used for acquisition, incorporation, the account row and the invoice. The credit period below is
// written out separately, so a change here must be repeated there.
const QDate kAquisicao(2024, 3, 10);
}

// With comTudo false, only the asset row is written and only codigoBem is filled in the result.
BemCompleto criarBemCompleto(qint64 numero, const QString& descricao, bool comTudo, int codigoGrupo) {
    BemCompleto b;
    InsertRukBem bem;
    bem.SetCodigoEmpresa(1)
        .SetNumeroBem(numero)
        .SetDataAquisicao(kAquisicao)
        .SetDataIncorporacao(kAquisicao)
        .SetQuantidade(1)
        .SetValor(12000)
        .SetDescrisao(descricao);
    // Zero means no group: the setter is skipped, so the insert is given no group code.
    if (codigoGrupo != 0)
        bem.SetCodigoGrupo(codigoGrupo);
    b.codigoBem = bem.ExecSQL();
    if (!comTudo)
        return b;
    InsertRukBemContaContabil()
        .SetCodigoEmpresa(1)
        .SetCodigoBem(b.codigoBem)
        .SetCodigoEstab(1)
        .SetContaCtb(10)
        .SetDataInicial(kAquisicao)
        .SetQuantidade(1)
        .SetValor(12000)
        .ExecSQL();
    // Every full asset shares supplier 7, so the row is inserted only when absent and later calls
    // reuse it.
    Connection& c = Sessao::atual().nDMConexao();
    if (!c.PegarTemRegistro(QStringLiteral("PESSOA"), QStringLiteral("CODIGOPESSOA"), QStringLiteral("CODIGOPESSOA = :p"),
                            {{QStringLiteral("p"), 7}}))
        c.ExecutarSQLDireto(QStringLiteral("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (:p, :n)"),
                            {{QStringLiteral("p"), 7}, {QStringLiteral("n"), QStringLiteral("Fornecedor Ltda")}});
    TDocumentoFiscal d;
    d.CodigoEmpresa = 1;
    d.CodigoPessoa = 7;
    // Derived from the asset number to keep invoices apart: asset 5 gets note 1005.
    d.NumeroNF = int(1000 + numero);
    d.EspecieNF = QStringLiteral("NF");
    d.SerieNF = QStringLiteral("1");
    d.DataLcto = kAquisicao;
    d.ValorContabil = 12000;
    d.CdModelo = QStringLiteral("55");
    b.documento = TnRukServicosDocumentoFiscal::SalvarDocumentoFiscal(d);
    TnRukServicosDocumentoFiscal::VincularDocumentoBem(b.codigoBem, b.documento, 0);
    // Type 4: 48 months from the acquisition month.
    c.ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKCFGDACON (CODIGOBEM, SEQ, TIPODACONCREDITO, DATAINICIAL, DATAFINAL, VALOROPERACAO, "
                       "BASECALCULO, CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS) VALUES (:pBem, 1, 4, :pIni, :pFim, 12000, 12000, 50, 50)"),
        {{QStringLiteral("pBem"), QVariant::fromValue<qlonglong>(b.codigoBem)},
         {QStringLiteral("pIni"), QDate(2024, 3, 1)},
         {QStringLiteral("pFim"), QDate(2028, 2, 29)}});
    TnRukServicosDACON::GerarCreditosDaconBem(b.codigoBem, QDate(), 0);
    return b;
}

// The settings row spans only 2024, which contains kAquisicao. Nothing checks for an existing row,
// so each call inserts another.
void ligarControleGrupo() {
    Sessao::atual().nDMConexao().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, USACONTROLEGRUPO, TIPOCONTABILIZACAO) "
                       "VALUES (:e, :i, :f, :g, :t)"),
        {{QStringLiteral("e"), 1},
         {QStringLiteral("i"), QDate(2024, 1, 1)},
         {QStringLiteral("f"), QDate(2024, 12, 31)},
         {QStringLiteral("g"), QStringLiteral("1")},
         {QStringLiteral("t"), 1}});
}

void criarGrupo(int codigoGrupo, const QString& descricao, const QStringList& detalhes) {
    Connection& c = Sessao::atual().nDMConexao();
    c.ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKGRUPO (CODIGOEMPRESA, CODIGOGRUPO, TIPO, CLASSIFICACAO, DESCRICAO) VALUES (:e, :g, :t, :c, :d)"),
        {{QStringLiteral("e"), 1},
         {QStringLiteral("g"), codigoGrupo},
         {QStringLiteral("t"), 2},
         {QStringLiteral("c"), QString::number(codigoGrupo)},
         {QStringLiteral("d"), descricao}});
    // The maximum is taken over all groups, so detail codes continue across calls. If the highest
    // is 4, two new details get 5 and 6; an empty table gives 0 and numbering starts at 1.
    const int base = int(c.PegarValorCampo(QStringLiteral("RUKGRUPODETALHE"), QStringLiteral("COALESCE(MAX(CODIGODETALHE), 0)"), {}).toInt());
    int n = 0;
    for (const QString& d : detalhes) {
        // Each entry reads description|type|values. "Cor|1" has no third part, so value(2) returns
        // an empty string and VALORES is stored as NULL; parts after the third are ignored.
        const QStringList partes = d.split(u'|');
        c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKGRUPODETALHE (CODIGODETALHE, CODIGOGRUPO, DESCRICAO, TIPODETALHE, VALORES) "
                                           "VALUES (:c, :g, :d, :t, :v)"),
                            {{QStringLiteral("c"), base + ++n},
                             {QStringLiteral("g"), codigoGrupo},
                             {QStringLiteral("d"), partes.value(0)},
                             {QStringLiteral("t"), partes.value(1)},
                             {QStringLiteral("v"), partes.value(2).isEmpty() ? QVariant() : QVariant(partes.value(2))}});
    }
}

/*
 * Records the write-off of an asset, in full or in part, and undoes it again. A write-off is
 * spread over the asset's open allocations, and the rows it empties are closed. It may also be
 * tied to an outgoing fiscal document. One operation code marks the rows of a write-off, so
 * cancelling can find them by that code alone. Both directions run their checks first, then write
 * inside one transaction, and rebuild the charges from the first day of the month just before the
 * commit. A separate routine at the end points CIAP entries to converted assets.
 */
#include "base/RukServicosBaixa.h"

#include "base/CodigosBem.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/RukServicos.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "process/PowerParam.h"

#include <QSet>
#include <cmath>
#include <vector>

namespace {

// The "date 0" the older screens stored for an open allocation.
const QDate kDataZero(1899, 12, 30);

// Snapshot of one allocation row, taken before anything is written. The stored QUANTIDADE and
// VALOR are not reduced by a write-off here, so the live figures have to be worked out on each
// read.
struct Alocacao {
    qint64 codigo = 0;
    int estab = 0;
    QDate inicial;
    double quantidade = 0;  // live: the row's QUANTIDADE less what left it
    double valor = 0;  // live, in the same way
};

// The asset's open allocation rows with what is still on them.
std::vector<Alocacao> alocacoesAbertas(Connection& c, qint64 codigoBem) {
    // Without the transfer table, two literal zeros take the place of its sums, so the column
    // positions read below stay the same.
    const bool temTransf = c.tableExists(QStringLiteral("RUKTRANSFBEMCONTACONTABIL"));
    const QString transf =
        temTransf ? QStringLiteral(
            "(SELECT COALESCE(SUM(T.QUANTIDADE), 0) FROM RUKTRANSFBEMCONTACONTABIL T WHERE T.CODIGOBEMCONTACONTABIL = "
            "A.CODIGOBEMCONTACONTABIL), "
            "(SELECT COALESCE(SUM(T.VALOR), 0) FROM RUKTRANSFBEMCONTACONTABIL T WHERE T.CODIGOBEMCONTACONTABIL = A.CODIGOBEMCONTACONTABIL) ")
                  : QStringLiteral("0, 0 ");
    // Columns 3 and 4 are the row's own quantity and value, 5 and 6 what was written off, 7 and 8
    // what was transferred. The sums are subqueries because joining both tables would repeat rows
    // and inflate the totals. The order matters too: a partial write-off uses up the rows in this
    // sequence, by start date and then by code.
    auto ds = c.ExecutarSQL(
        QStringLiteral(
            "SELECT A.CODIGOBEMCONTACONTABIL, A.CODIGOESTAB, A.DATAINICIAL, A.QUANTIDADE, A.VALOR, "
            "(SELECT COALESCE(SUM(W.QUANTIDADE), 0) FROM RUKBAIXABEMCONTACONTABIL W WHERE W.CODIGOBEMCONTACONTABIL = A.CODIGOBEMCONTACONTABIL), "
            "(SELECT COALESCE(SUM(W.VALOR), 0) FROM RUKBAIXABEMCONTACONTABIL W WHERE W.CODIGOBEMCONTACONTABIL = A.CODIGOBEMCONTACONTABIL), ")
            + transf
            + QStringLiteral("FROM RUKBEMCONTACONTABIL A WHERE A.CODIGOBEM = :pCodigoBem AND (A.DATAFINAL IS NULL OR A.DATAFINAL = :pDataZero) "
                             "ORDER BY A.DATAINICIAL, A.CODIGOBEMCONTACONTABIL"),
        {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}, {QStringLiteral("pDataZero"), kDataZero}});
    std::vector<Alocacao> l;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        Alocacao a;
        a.codigo = ds->Value(0).toLongLong();
        a.estab = ds->Value(1).toInt();
        a.inicial = ds->Value(2).toDate();
        // A row of 10 units with 3 written off and 2 transferred has 5 live units; the value is
        // reduced in the same way and rounded.
        a.quantidade = ds->Value(3).toDouble() - ds->Value(5).toDouble() - ds->Value(7).toDouble();
        a.valor = RoundValor(ds->Value(4).toDouble() - ds->Value(6).toDouble() - ds->Value(8).toDouble());
        // Subtracting doubles can leave a tiny residue, which would otherwise count as stock still
        // available. A negative result also becomes zero.
        if (a.quantidade < 1e-9)
            a.quantidade = 0;
        // Less than half a cent counts as nothing.
        if (a.valor < 0.005)
            a.valor = 0;
        // A row with value but no quantity is kept: a total write-off still has to take its value
        // and close it. A row with neither is left out.
        if (a.quantidade > 0 || a.valor > 0)
            l.push_back(a);
    }
    return l;
}

// The share of a write-off that falls on one allocation. It points into the vector of open
// allocations, which must therefore outlive it and must not grow or be reordered.
struct Parte {
    const Alocacao* alocacao;
    double quantidade;
    double valor;
    bool esgota;  // nothing is left on the row afterwards
};

// For message text only: whole numbers print without decimals, others with two, so 3 gives "3" and
// 2.5 gives "2.50".
QString numero(double v) { return QString::number(v, 'f', std::fabs(v - std::round(v)) < 1e-9 ? 0 : 2); }

// Ties the asset to the document of an outgoing fiscal entry. It is called with the write-off's
// transaction open, so an exception here leaves before the commit and the write-off is not
// confirmed without its document.
void vincularDocumento(Connection& c, qint64 codigoBem, int codigoEmpresa, qint64 chave, int tipoBaixa, qint64 operacao) {
    if (!c.tableExists(QStringLiteral("LCTOFISSAI")))
        throw nException(QStringLiteral("Lançamento fiscal de saída %1 não encontrado.").arg(chave));
    // The entry is looked up by company and key together, so a key that exists only in another
    // company counts as not found.
    auto saida = c.ExecutarSQL(QStringLiteral("SELECT CODIGOPESSOA, NUMERONF, DATALCTOFIS, VALORCONTABIL FROM LCTOFISSAI "
                                              "WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CHAVELCTOFISSAI = :pChave"),
                               {{QStringLiteral("pCodigoEmpresa"), codigoEmpresa}, {QStringLiteral("pChave"), ValorGrande(chave)}});
    if (saida->IsEmpty())
        throw nException(QStringLiteral("Lançamento fiscal de saída %1 não encontrado.").arg(chave));
    // Our own output document: the one of this number and date, created from the entry when missing.
    QVariant codigo = c.PegarValorCampo(QStringLiteral("LCTODOCUMENTOFISCAL"), QStringLiteral("MIN(CODIGODOCUMENTOFISCAL)"),
                                        QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOPESSOA = :pPessoa AND NUMERONF = :pNumero "
                                                       "AND DATALCTO = :pData AND EMITENTENF = 'P'"),
                                        {{QStringLiteral("pCodigoEmpresa"), codigoEmpresa},
                                         {QStringLiteral("pPessoa"), saida->Value(0)},
                                         {QStringLiteral("pNumero"), saida->Value(1)},
                                         {QStringLiteral("pData"), saida->Value(2)}});
    // MIN over no rows is null, which means no such document is stored yet. Where several match,
    // the lowest code is taken.
    if (codigo.isNull()) {
        TDocumentoFiscal novo;
        novo.CodigoEmpresa = codigoEmpresa;
        novo.CodigoPessoa = saida->Value(0).toInt();
        novo.NumeroNF = saida->Value(1).toInt();
        novo.EspecieNF = QStringLiteral("NF");
        novo.DataLcto = saida->Value(2).toDate();
        novo.ValorContabil = saida->Value(3).toDouble();
        // This must be set, because the structure starts with "T" while the search above accepts
        // only "P". With the default, the next search for the same entry would miss this document
        // and create another.
        novo.EmitenteNF = QStringLiteral("P");
        codigo = ValorGrande(TnRukServicosDocumentoFiscal::SalvarDocumentoFiscal(novo));
    }
    const SqlParams link{{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)},
                         {QStringLiteral("pDocumento"), ValorGrande(codigo.toLongLong())}};
    // The pair is tested without regard to its kind, so an asset already linked to this document
    // in any role is refused, with a readable message instead of a key violation.
    if (c.PegarTemRegistro(QStringLiteral("RUKBEMDOCUMENTOFISCAL"), QStringLiteral("CODIGOBEM"),
                           QStringLiteral("CODIGOBEM = :pCodigoBem AND CODIGODOCUMENTOFISCAL = :pDocumento"), link))
        throw nException(QStringLiteral("O documento do lançamento fiscal de saída %1 já está vinculado ao bem.").arg(chave));
    SqlParams p = link;
    p.set(QStringLiteral("pTipo"), TnRukServicosBaixa::TipoDocumentoDaBaixa(tipoBaixa));
    // Storing the operation on the link lets CancelarBaixa remove just this link and leave the
    // asset's other documents in place.
    p.set(QStringLiteral("pOperacao"), ValorGrande(operacao));
    c.ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUKBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO, CODIGOCONTROLEOPERACAO) "
                       "VALUES (:pCodigoBem, :pDocumento, :pTipo, :pOperacao)"),
        p);
}

}  // namespace

// Turns the parameters of a screen or process into write-off data. A parameter that is absent
// leaves the default of TBaixaInfo untouched. Nothing is validated here; EfetuarBaixa checks the
// ranges.
std::unique_ptr<IBaixaInfo> TBaixaFactory::nkxPowerParamToBaixaInfo(const TnkxPowerParam& params) {
    auto info = std::make_unique<TBaixaInfo>();
    const auto item = [&params](const char* alias) -> const TnkxParamItem* { return params.FindParam(QString::fromLatin1(alias)); };
    if (const auto* i = item("pTipoBaixa"))
        info->TipoBaixa = i->AsInteger();
    if (const auto* i = item("pBaixa")) {
        // The form arrives as text. Text that does not parse as an integer becomes 1, the total
        // form, while a parsed 5 passes through and is refused by EfetuarBaixa.
        qint64 forma = 0;
        info->FormaBaixa = nConversao::paraInt64(i->AsString().trimmed(), &forma) ? int(forma) : 1;
    }
    if (const auto* i = item("pDataBaixa"))
        info->DataBaixa = i->AsDate();
    if (const auto* i = item("pQuantidade"))
        info->Quantidade = i->AsFloat();
    if (const auto* i = item("pValor"))
        info->Valor = i->AsFloat();
    if (const auto* i = item("pSumaria"))
        info->Sumaria = i->AsString().trimmed();
    return info;
}

// Gives the TIPODOCUMENTO of the link: a sale (3) becomes 1, a return (7) becomes 4. Since
// EfetuarBaixa admits only 2, 3 and 7, the default stands for a loss there.
int TnRukServicosBaixa::TipoDocumentoDaBaixa(int tipoBaixa) {
    switch (tipoBaixa) {
    case 3: return 1;
    case 7: return 4;
    default: return 2;
    }
}

// Used only when the whole asset is written off; a partial write-off leaves the asset's situation
// as it was.
int TnRukServicosBaixa::SituacaoDaBaixa(int tipoBaixa) {
    // The write-off types are the charge types of what they write off.
    switch (tipoBaixa) {
    case TiposEncargo::BaixaVenda: return SituacoesBem::Vendido;
    case TiposEncargo::BaixaDevolucao: return SituacoesBem::Devolvido;
    default: return SituacoesBem::Perdido;
    }
}

// Gives the operation code that CancelarBaixa needs to undo the write-off. Every refusal up to the
// opening of the transaction happens before anything is stored.
qint64 TnRukServicosBaixa::EfetuarBaixa(qint64 codigoBem, const IBaixaInfo& info, qint64 chaveLctoFisSai) {
    Connection& c = ConexaoSessao();
    const int tipo = info.GetTipoBaixa();
    const QDate data = info.GetDataBaixa();
    const QString sumaria = info.GetSumaria();
    if (tipo != 2 && tipo != 3 && tipo != 7)
        throw nException(QStringLiteral("Tipo de baixa inválido: %1. Informe Perda (2), Venda (3) ou Devolução (7).").arg(tipo));
    if (info.GetFormaBaixa() != 1 && info.GetFormaBaixa() != 2)
        throw nException(QStringLiteral("Forma de baixa inválida: %1. Informe Total (1) ou Parcial Quantidade (2).").arg(info.GetFormaBaixa()));
    if (!data.isValid())
        throw nException(QStringLiteral("Informe a data da baixa."));
    if (sumaria.size() > 100)
        throw nException(QStringLiteral("A sumária da baixa deve ter no máximo 100 caracteres."));

    auto bem = c.ExecutarSQL(QStringLiteral("SELECT CODIGOEMPRESA, SITUACAO, DATAAQUISICAO FROM RUKBEM WHERE CODIGOBEM = :pCodigoBem"),
                             {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}});
    if (bem->IsEmpty())
        throw nException(QStringLiteral("Bem %1 não encontrado.").arg(codigoBem));
    const int empresa = bem->Value(0).toInt();
    const int situacao = bem->Value(1).toInt();
    if (situacao == SituacoesBem::Aglutinado || TnRukServicos::BemAglutinado(codigoBem))
        throw nException(QStringLiteral("Não é possível baixar um bem aglutinado!"));
    if (SituacoesBem::Baixado(situacao))
        throw nException(QStringLiteral("O bem já foi baixado!"));
    // The acquisition day itself is accepted, and an asset without an acquisition date skips this
    // check.
    if (bem->Value(2).toDate().isValid() && data < bem->Value(2).toDate())
        throw nException(QStringLiteral("A data da baixa não pode ser anterior à data de aquisição do bem!"));
    // A write-off before a later movement would be counted against values that movement already changed.
    if (TnRukServicos::PossuiMovimentoAposData(codigoBem, data))
        throw nException(QStringLiteral("Não é possível realizar a baixa pois existem movimentações em datas posteriores a informada!"));

    // The vector is const and lives to the end of the method, which keeps the pointers held in the
    // parts valid.
    const std::vector<Alocacao> abertas = alocacoesAbertas(c, codigoBem);
    if (abertas.empty())
        throw nException(QStringLiteral("O bem não possui alocações em aberto para baixar!"));
    // Used for both the posting check and the rebuild. For a write-off on 15 March this is 1
    // March, and the check asks about postings after the last day of February, so one in March
    // itself already blocks.
    const QDate inicioMes = InicioDoMes(data);
    // The company has to be set first, because the questions below pass only the establishment.
    ControleContabilizacaoRuk().SetCodigoEmpresa(empresa);
    // A set, so an establishment holding several allocations is asked about once.
    QSet<int> estabs;
    for (const Alocacao& a : abertas) {
        // One open allocation that starts after the date refuses the whole operation, even a
        // partial one that would never have reached that row.
        if (a.inicial.isValid() && data < a.inicial)
            throw nException(QStringLiteral("A data da baixa não pode ser anterior ao início da alocação do bem!"));
        estabs.insert(a.estab);
    }
    // The write-off changes its month's charges: that month must not be posted yet.
    for (int estab : estabs)
        if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(estab, inicioMes.addDays(-1)))
            throw nException(QStringLiteral("Não é possível realizar a baixa pois existem períodos contabilizados após a data da mesma!"));

    double disponivel = 0;
    for (const Alocacao& a : abertas)
        disponivel += a.quantidade;
    std::vector<Parte> partes;
    bool total = info.GetFormaBaixa() == 1;
    if (!total) {
        // The quantity is read only for the partial form; a total write-off ignores whatever was
        // informed.
        const double q = info.GetQuantidade();
        if (q <= 0)
            throw nException(QStringLiteral("Informe a quantidade a ser baixada!"));
        if (q > disponivel + 1e-9)
            throw nException(
                QStringLiteral("A quantidade a baixar (%1) é maior que a quantidade do bem (%2)!").arg(numero(q), numero(disponivel)));
        // Asking for all that is available counts as a total write-off: the asset changes
        // situation, and rows with value but no quantity are closed as well. The loop below then
        // stops at once and the parts are built further down.
        total = q >= disponivel - 1e-9;
        double resto = q;
        for (const Alocacao& a : abertas) {
            if (total || resto <= 1e-9)
                break;
            // A row with value only has no units to give, and it would make the proportion below
            // divide by zero.
            if (a.quantidade <= 0)
                continue;
            // Rows are used up in order. With 4 units worth 400.00 and then 10 units worth
            // 1000.00, writing off 6 takes the whole first row and 2 units, or 200.00, from the
            // second, which stays open with 8 units and 800.00.
            const double parte = std::min(resto, a.quantidade);
            const bool esgota = parte >= a.quantidade - 1e-9;
            // An emptied row gives up its entire remaining value instead of a proportion, so no
            // rounding cents stay behind. Of 3 units worth 100.00, one unit takes 33.33; when the
            // rest goes, it takes the 66.67 left.
            partes.push_back({&a, parte, esgota ? a.valor : RoundValor(a.valor * parte / a.quantidade), esgota});
            resto -= parte;
        }
    }
    // Every open row is taken whole, including those with value but no quantity.
    if (total) {
        partes.clear();
        for (const Alocacao& a : abertas)
            partes.push_back({&a, a.quantidade, a.valor, true});
    }

    Transacao t(c);
    // The same code goes into the control row, each write-off row and the document link. Its size
    // also matters later: among operations of the same day, a higher code is treated as the later
    // one.
    const qint64 operacao = c.PegarProximaSequence(QStringLiteral("GEN_CODIGOCONTROLEOPERACAO"));
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKCONTROLEOPERACAO (CODIGOCONTROLEOPERACAO, DATAOPERACAO) VALUES (:pOperacao, :pData)"),
                        {{QStringLiteral("pOperacao"), ValorGrande(operacao)}, {QStringLiteral("pData"), data}});
    QList<qint64> esgotadas;
    for (const Parte& p : partes) {
        c.ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, CODIGOBEMCONTACONTABIL, DATABAIXA, QUANTIDADE, "
                           "VALOR, TIPOBAIXA, SUMARIABAIXA, CODIGOCONTROLEBAIXA) VALUES (:pCodigo, :pAlocacao, :pData, :pQuantidade, :pValor, "
                           ":pTipo, :pSumaria, :pOperacao)"),
            {{QStringLiteral("pCodigo"), ValorGrande(c.PegarProximaSequence(QStringLiteral("GEN_CODIGOBAIXABEMCONTACONTABIL")))},
             {QStringLiteral("pAlocacao"), ValorGrande(p.alocacao->codigo)},
             {QStringLiteral("pData"), data},
             {QStringLiteral("pQuantidade"), p.quantidade},
             {QStringLiteral("pValor"), p.valor},
             {QStringLiteral("pTipo"), tipo},
             {QStringLiteral("pSumaria"), sumaria},
             {QStringLiteral("pOperacao"), ValorGrande(operacao)}});
        if (p.esgota)
            esgotadas << p.alocacao->codigo;
    }
    // The end date takes the row out of the open allocations. CancelarBaixa recognises the rows to
    // reopen by this date being equal to that of the write-off, so the two must stay the same.
    for (qint64 codigo : esgotadas)
        c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET DATAFINAL = :pData WHERE CODIGOBEMCONTACONTABIL = :pAlocacao"),
                            {{QStringLiteral("pData"), data}, {QStringLiteral("pAlocacao"), ValorGrande(codigo)}});
    // DATASITUACAO is also what tells CancelarBaixa that this write-off was the total one.
    if (total)
        c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET SITUACAO = :pSituacao, DATASITUACAO = :pData WHERE CODIGOBEM = :pCodigoBem"),
                            {{QStringLiteral("pSituacao"), SituacaoDaBaixa(tipo)},
                             {QStringLiteral("pData"), data},
                             {QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}});
    // Zero or a negative key means a write-off without a document.
    if (chaveLctoFisSai > 0)
        vincularDocumento(c, codigoBem, empresa, chaveLctoFisSai, tipo, operacao);
    // The rebuild comes after all the rows are written, so it works from the new state, and before
    // the commit, so the write-off and its charges are confirmed together.
    TnRukServicos::RegerarEncargos(codigoBem, inicioMes);
    t.commit();
    return operacao;
}

// W is a candidate later row and X a row of the given operation; they must agree in asset and
// date. If operations 40 and 45 fall on the same day for one asset, 40 gives false and 45 gives
// true. Transfers are not considered, and a code with no write-off rows gives true.
bool TnRukServicos::EhUltimaBaixaDoDia(qint64 codigoControleBaixa) {
    Connection& c = ConexaoSessao();
    // Same asset, same date, a higher operation code: a write-off made after it that day.
    return !c.PegarTemRegistro(
        QStringLiteral("RUKBAIXABEMCONTACONTABIL W JOIN RUKBEMCONTACONTABIL A ON A.CODIGOBEMCONTACONTABIL = W.CODIGOBEMCONTACONTABIL"),
        QStringLiteral("1"),
        QStringLiteral("W.CODIGOCONTROLEBAIXA > :pOperacao AND EXISTS (SELECT 1 FROM RUKBAIXABEMCONTACONTABIL X "
                       "JOIN RUKBEMCONTACONTABIL Y ON Y.CODIGOBEMCONTACONTABIL = X.CODIGOBEMCONTACONTABIL "
                       "WHERE X.CODIGOCONTROLEBAIXA = :pOperacao AND Y.CODIGOBEM = A.CODIGOBEM AND X.DATABAIXA = W.DATABAIXA)"),
        {{QStringLiteral("pOperacao"), ValorGrande(codigoControleBaixa)}});
}

// Undoes one write-off operation, and only while nothing later was built on it, so write-offs must
// be cancelled from the newest back.
void TnRukServicosBaixa::CancelarBaixa(qint64 codigoBem, qint64 codigoControleBaixa) {
    Connection& c = ConexaoSessao();
    const SqlParams chave{{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)},
                          {QStringLiteral("pOperacao"), ValorGrande(codigoControleBaixa)}};
    // The left join keeps write-off rows whose allocation no longer exists. They come back with a
    // null asset and are refused below; an inner join would hide them, yet the delete by operation
    // code would still remove them.
    auto linhas = c.ExecutarSQL(QStringLiteral("SELECT W.CODIGOBEMCONTACONTABIL, W.DATABAIXA, A.CODIGOBEM, A.CODIGOESTAB, A.DATAFINAL "
                                               "FROM RUKBAIXABEMCONTACONTABIL W LEFT JOIN RUKBEMCONTACONTABIL A "
                                               "ON A.CODIGOBEMCONTACONTABIL = W.CODIGOBEMCONTACONTABIL "
                                               "WHERE W.CODIGOCONTROLEBAIXA = :pOperacao ORDER BY W.CODIGOBAIXABEMCONTACONTABIL"),
                                {{QStringLiteral("pOperacao"), ValorGrande(codigoControleBaixa)}});
    if (linhas->IsEmpty())
        throw nException(QStringLiteral("O código da baixa selecionado não corresponde a uma baixa do Bem Selecionado!"));
    // One date serves for the whole operation, since EfetuarBaixa writes the same one on all its
    // rows.
    QDate data;
    QSet<int> estabs;
    // Only rows closed on the write-off's date are collected here. A row that was only partly used
    // is still open and needs no update.
    QList<qint64> fechadas;
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        // An operation with rows of another asset is not this asset's to undo.
        if (linhas->Value(2).isNull() || linhas->Value(2).toLongLong() != codigoBem)
            throw nException(QStringLiteral("O código da baixa selecionado não corresponde a uma baixa do Bem Selecionado!"));
        if (!data.isValid())
            data = linhas->Value(1).toDate();
        estabs.insert(linhas->Value(3).toInt());
        // The write-off closed on its date the rows it emptied.
        if (linhas->Value(4).toDate() == linhas->Value(1).toDate())
            fechadas << linhas->Value(0).toLongLong();
    }
    auto bem = c.ExecutarSQL(QStringLiteral("SELECT CODIGOEMPRESA, SITUACAO, DATASITUACAO FROM RUKBEM WHERE CODIGOBEM = :pCodigoBem"), chave);
    if (bem->IsEmpty())
        throw nException(QStringLiteral("Bem %1 não encontrado.").arg(codigoBem));
    if (TnRukServicos::BemAglutinado(codigoBem))
        throw nException(QStringLiteral("Não é possível cancelar a baixa de um bem aglutinado!"));
    // Later write-offs and transfers were worked out on what this one left.
    SqlParams p = chave;
    p.set(QStringLiteral("pData"), data);
    // Covers all the asset's allocations, not just those this operation touched, so a later
    // movement on another allocation blocks the cancellation too.
    const QString doBem = QStringLiteral(
        " AND CODIGOBEMCONTACONTABIL IN (SELECT CODIGOBEMCONTACONTABIL FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :pCodigoBem)");
    // On the same day the operation code decides: with 40 and 45 on one date, 45 has to be
    // cancelled before 40.
    const bool baixaPosterior = c.PegarTemRegistro(
        QStringLiteral("RUKBAIXABEMCONTACONTABIL"), QStringLiteral("1"),
        QStringLiteral("(DATABAIXA > :pData OR (DATABAIXA = :pData AND CODIGOCONTROLEBAIXA > :pOperacao))") + doBem, p);
    // The table test comes first so that the query does not run against a missing table.
    const bool transfPosterior =
        c.tableExists(QStringLiteral("RUKTRANSFBEMCONTACONTABIL"))
        && c.PegarTemRegistro(QStringLiteral("RUKTRANSFBEMCONTACONTABIL"), QStringLiteral("1"),
                              QStringLiteral("(DATATRANSF > :pData OR (DATATRANSF = :pData AND CODIGOCONTROLETRANSF > :pOperacao))") + doBem, p);
    if (baixaPosterior || transfPosterior)
        throw nException(QStringLiteral("Não é possível cancelar a baixa pois existem baixas ou transferências do bem posteriores a ela!"));
    // The rebuild changes the charges of the write-off's month.
    const QDate inicioMes = InicioDoMes(data);
    ControleContabilizacaoRuk().SetCodigoEmpresa(bem->Value(0).toInt());
    for (int estab : estabs)
        if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(estab, inicioMes.addDays(-1)))
            throw nException(QStringLiteral("Não é possível cancelar a baixa pois existem períodos contabilizados a partir do mês da mesma!"));
    const int situacao = bem->Value(1).toInt();
    // The asset returns to its earlier situation only if this write-off was the one that changed
    // it: it must be written off, and on this very date. After a partial write-off the situation
    // is left alone.
    const bool total = SituacoesBem::Baixado(situacao) && bem->Value(2).toDate() == data;

    Transacao t(c);
    // Deleting the rows is enough to give back quantity and value, because what is live on an
    // allocation is worked out by subtracting them.
    c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKBAIXABEMCONTACONTABIL WHERE CODIGOCONTROLEBAIXA = :pOperacao"),
                        {{QStringLiteral("pOperacao"), ValorGrande(codigoControleBaixa)}});
    // A partial write-off that emptied no row has nothing to reopen.
    if (!fechadas.isEmpty())
        AtualizarPorChaves(c, QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("DATAFINAL = NULL"),
                           QStringLiteral("CODIGOBEMCONTACONTABIL"), fechadas, {}, {});
    if (total)
        c.ExecutarSQLDireto(QStringLiteral("UPDATE RUKBEM SET SITUACAO = 0, DATASITUACAO = NULL WHERE CODIGOBEM = :pCodigoBem"),
                            {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}});
    // Only the link made by this operation goes; the fiscal document itself stays stored.
    if (c.tableExists(QStringLiteral("RUKBEMDOCUMENTOFISCAL")))
        c.ExecutarSQLDireto(
            QStringLiteral("DELETE FROM RUKBEMDOCUMENTOFISCAL WHERE CODIGOBEM = :pCodigoBem AND CODIGOCONTROLEOPERACAO = :pOperacao"), chave);
    // The control row goes after the rows that carry its code.
    c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKCONTROLEOPERACAO WHERE CODIGOCONTROLEOPERACAO = :pOperacao"),
                        {{QStringLiteral("pOperacao"), ValorGrande(codigoControleBaixa)}});
    // Runs on the restored allocations, from the same month start that the write-off used, and
    // before the commit.
    TnRukServicos::RegerarEncargos(codigoBem, inicioMes);
    t.commit();
}

// Opens no transaction of its own. Repeating it with the same conversion history gives the same
// result.
void TnRukServicos::AtualizarBensCIAPFiscal(int codigoEmpresa) {
    Connection& c = ConexaoSessao();
    // Without either table there is nothing to convert, and the call ends quietly.
    if (!c.tableExists(QStringLiteral("LCTOBEM")) || !c.tableExists(QStringLiteral("RUKHISTORICOCONVERSAO")))
        return;
    // Each CIAP entry that names a converted item of the older model now names the asset made from it.
    const QString doItem = QStringLiteral(
        "FROM RUKHISTORICOCONVERSAO H WHERE H.CODIGOEMPRESA = LCTOBEM.CODIGOEMPRESA "
        "AND H.CODIGOPATRIMONIOOBJCTB = LCTOBEM.CODIGOPATRIMONIOOBJCTB AND H.CODIGOBEM IS NOT NULL");
    // The condition appears twice on purpose: the subquery supplies the asset, and EXISTS limits
    // the update to entries that have one. Without EXISTS, entries with no converted asset would
    // have their CODIGOBEM overwritten with null. MIN settles on a single asset, the lowest code,
    // when an item was converted into several.
    c.ExecutarSQLDireto(
        QStringLiteral("UPDATE LCTOBEM SET CODIGOBEM = (SELECT MIN(H.CODIGOBEM) ") + doItem
            + QStringLiteral(") WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOPATRIMONIOOBJCTB IS NOT NULL AND EXISTS (SELECT 1 ") + doItem
            + QStringLiteral(")"),
        {{QStringLiteral("pCodigoEmpresa"), codigoEmpresa}});
}

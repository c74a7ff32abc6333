/*
 * Gives the movement processes their common steps: wrapping failures, reading many item rows by
 * key, and carrying an allocation into a new item row. For the carry-over, a caller reads the
 * allocation in force with AlocacaoAtual or AlocacoesAtuais, may have it split in the dialog, and
 * writes the result row by row or through the bulk writer. One `tipo` value picks the cost centre
 * or the location table throughout. The functions keep no state between calls beyond constant
 * column lists; rows and connection come from the caller.
 */
#include "legacy/movements/MovimentosComum.h"

#include "base/RukDMTransfMult.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/BulkWriter.h"
#include "db/Connection.h"
#include "legacy/charges/ConfiguracaoPatrimonio.h"
#include "process/EnParam.h"

#include <QSet>
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace MovimentosComum {

void RelancarComPrefixo(const nException& e) {
    // A message that already carries the prefix passes without a second one, so nested handlers
    // may each call this.
    if (e.message().startsWith(Prefixo()))
        throw e;
    // Tested before the general case below, because a plain nException would lose the alias that
    // ties the message to its parameter.
    if (auto* p = dynamic_cast<const EnParam*>(&e))
        throw EnParam(p->alias(), Prefixo() + e.message());
    throw nException(Prefixo() + e.message());
}

Configuracao Ler(int codigoEmpresa) {
    const ConfiguracaoPatrimonio::Empresa e = ConfiguracaoPatrimonio::Ler(codigoEmpresa);
    // Filled by position: the two flags and the two dates must stay in the order Configuracao
    // declares them, since a swapped pair would still compile.
    return {e.usaCentroCusto, e.usaLocalFisico, e.inicioExercicio, e.fimExercicio};
}

QString Codigo(double codigo) { return FloatToStr(codigo); }
QString Valor(double v) { return FormatFloat(QStringLiteral("#,##0.00"), v); }

QDate UltimaBaixa(Connection& c, int empresa, qint64 item) {
    return c
        .PegarValorCampo(QStringLiteral("PATRIMONIOOBJBAIXA"), QStringLiteral("max(DATABAIXA)"),
                         QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb"),
                         {{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(item)}})
        .toDate();
}

// Works on a sorted copy of the keys without duplicates, so a key given twice still has its rows
// handed over once. No statement runs for an empty list. Only the company and the keys are bound,
// so `sql` cannot hold other parameters. Whichever form is chosen, the rows of one key come from a
// single statement, in the order that statement gives them.
void LerPorChaves(Connection& c, const QString& sql, const QString& coluna, int empresa, const QList<qint64>& chaves,
                  const std::function<void(const QVariantList&)>& linha) {
    QList<qint64> unicas = chaves;
    std::sort(unicas.begin(), unicas.end());
    unicas.erase(std::unique(unicas.begin(), unicas.end()), unicas.end());
    if (unicas.isEmpty())
        return;
    auto ler = [&linha](SQLDataSet& ds) {
        for (const QVariantList& r : ds.rows())
            linha(r);
    };
    // Keys close together (a batch of consecutive items): one range of the key, the rows of other
    // items between them skipped here, costs far less than looking each key up.
    const qint64 de = unicas.front(), ate = unicas.back();
    // The range is used when the span is less than twice the number of keys plus 64. Ten keys from
    // 1000 to 1083 span 83, under 84, and are read as a range; up to 1084 they go to the key list.
    // The binary search that drops foreign rows relies on the sort above and on the key being the
    // first column.
    if (unicas.size() > 1 && ate - de < 2 * unicas.size() + 64) {
        auto ds = c.ExecutarSQL(sql.arg(coluna + QStringLiteral(" between :pRukDe and :pRukAte")),
                                {{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pRukDe"), de}, {QStringLiteral("pRukAte"), ate}});
        for (const QVariantList& r : ds->rows())
            if (std::binary_search(unicas.cbegin(), unicas.cend(), r.value(0).toLongLong()))
                linha(r);
        return;
    }
    // The keys travel as one array literal such as {3,8,21} in a single parameter, so the
    // statement text is the same for any number of keys.
    if (c.isPostgres()) {
        QString lista;
        lista.reserve(unicas.size() * 8 + 2);
        lista += u'{';
        for (qsizetype i = 0; i < unicas.size(); ++i) {
            if (i)
                lista += u',';
            lista += QString::number(unicas[i]);
        }
        lista += u'}';
        auto ds = c.ExecutarSQL(sql.arg(coluna + QStringLiteral(" = ANY(CAST(:pRukChaves AS BIGINT[]))")),
                                {{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pRukChaves"), lista}});
        ler(*ds);
        return;
    }
    // Each statement takes at most 500 keys: 1200 keys run as 500, 500 and 200. An order by in
    // `sql` holds within one statement, and as the blocks follow the sorted keys, the rows of a
    // key are never split between two of them.
    constexpr qsizetype kPorComando = 500;
    for (qsizetype ini = 0; ini < unicas.size(); ini += kPorComando) {
        const qsizetype n = std::min(kPorComando, unicas.size() - ini);
        QString marcas;
        marcas.reserve(n * 10);
        for (qsizetype i = 0; i < n; ++i) {
            if (i)
                marcas += u',';
            marcas += QStringLiteral(":pRukK%1").arg(i);
        }
        const QString texto = sql.arg(coluna + QStringLiteral(" IN (") + marcas + u')');
        // By position, so that the keys are not looked up by name one by one.
        const ParsedSql parsed = parseNamedPlaceholders(texto);
        QVariantList valores;
        valores.reserve(parsed.distinctNames.size());
        // The parsed names come in upper case, and the digits after PRUKK are the position within
        // the block: with `ini` at 500, PRUKK7 takes unicas[507]. Any other name is given the
        // company, which is why `sql` may use no further parameter.
        for (const QString& nome : parsed.distinctNames)
            valores.append(nome.startsWith(QLatin1String("PRUKK")) ? QVariant(unicas[ini + nome.mid(5).toInt()]) : QVariant(empresa));
        auto ds = c.ExecutarSQL(texto, SqlParams::positional(valores));
        ler(*ds);
    }
}

// The NULL is typed as an integer, so the column gets the same kind of parameter with or without a
// value.
QVariant InteiroOpcional(const TnkxParamItem& item) {
    if (item.Vazio())
        return InteiroNulo();
    return item.AsIntegerOuErro();
}

namespace {
// Any `tipo` other than 2 means the location table; `coluna` below must make the same choice, or
// the SQL would name a column of the other table.
const char* tabela(int tipo) { return tipo == 2 ? "PATRIMONIOOBJCCUSTO" : "PATRIMONIOOBJLFISICO"; }
const char* coluna(int tipo) { return tipo == 2 ? "CODIGOCENTROCUSTO" : "CODIGOLOCALFISICO"; }
}  // namespace

// All rows sharing the greatest date form the allocation, so an item split over three codes on
// that day gives three lines, ordered by code. An item without rows gives an empty vector, as the
// maximum is then NULL and matches nothing.
std::vector<LinhaAlocacao> AlocacaoAtual(Connection& c, int empresa, qint64 origem, int tipo) {
    const QString t = QString::fromLatin1(tabela(tipo));
    const QString col = QString::fromLatin1(coluna(tipo));
    auto ds = c.ExecutarSQL(
        QStringLiteral("select %1 ,QUANTIDADE ,VALORPATRIMONIO from %2 where CODIGOEMPRESA = :pCodigoEmpresa and "
                       "CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and DATALCTORUK in (select max(DATALCTORUK) from %2 "
                       "where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb) order by 1")
            .arg(col, t),
        {{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(origem)}});
    std::vector<LinhaAlocacao> r;
    for (; !ds->Eof(); ds->Next())
        r.push_back({ds->Value(0).toLongLong(), ds->Value(1).toInt(), ds->Value(2).toDouble()});
    return r;
}

// The third argument puts a literal %1 back into the text, which is the place LerPorChaves fills
// with its test of the keys. Items without a dated allocation are absent from the result, so a
// caller has to look them up rather than assume an entry.
QHash<qint64, AlocacaoEmVigor> AlocacoesAtuais(Connection& c, int empresa, const QList<qint64>& itens, int tipo) {
    const QString t = QString::fromLatin1(tabela(tipo));
    const QString col = QString::fromLatin1(coluna(tipo));
    QHash<qint64, AlocacaoEmVigor> r;
    r.reserve(itens.size());
    // Every allocation row of the keys in date order, the latest date kept here: one pass over the
    // rows instead of looking up each key's latest date again.
    LerPorChaves(c,
                 QStringLiteral("select A.CODIGOPATRIMONIOOBJCTB ,A.%1 ,A.QUANTIDADE ,A.VALORPATRIMONIO ,A.DATALCTORUK from %2 A where "
                                "A.CODIGOEMPRESA = :pCodigoEmpresa and %3 and A.DATALCTORUK is not null order by 1 ,5 ,2")
                     .arg(col, t, QStringLiteral("%1")),
                 QStringLiteral("A.CODIGOPATRIMONIOOBJCTB"), empresa, itens, [&r](const QVariantList& l) {
                     AlocacaoEmVigor& a = r[l[0].toLongLong()];
                     const QDate data = l[4].toDate();
                     // Relies on the order by item, then date: a new date drops the lines gathered
                     // so far, and the last date read is the greatest. Two lines of 10 January
                     // followed by one of 5 March leave only the March line. Without that order,
                     // lines of an older date could replace the newest ones.
                     if (data != a.data || a.linhas.empty()) {
                         a.linhas.clear();
                         a.data = data;
                     }
                     a.linhas.push_back({l[1].toLongLong(), l[2].toInt(), l[3].toDouble()});
                 });
    return r;
}

// The quantity and value written are the arguments, the share of this code; the totals in `a` are
// not used here. The value is rounded to two decimals on the way in. The origin column is named
// after the code column with ORIG added, and an invalid `codigoOrig` becomes a typed NULL.
void InserirAlocacao(Connection& c, int tipo, const NovaAlocacao& a, qint64 codigo, int quantidade, double valor, const QVariant& codigoOrig) {
    const QString t = QString::fromLatin1(tabela(tipo));
    const QString col = QString::fromLatin1(coluna(tipo));
    c.ExecutarSQLDireto(
        QStringLiteral("insert into %1 (CODIGOEMPRESA ,CODIGOPATRIMONIOOBJCTB ,%2 ,DATALCTORUK ,CODIGOPESSOA ,NUMERONF ,QUANTIDADE "
                       ",VALORPATRIMONIO ,CODIGOUSUARIO ,DATAHORAUSUARIO ,%2ORIG) values(:pCODIGOEMPRESA ,:pCODIGOPATRIMONIOOBJCTB "
                       ",:pCODIGO ,:pDATALCTORUK ,:pCODIGOPESSOA ,:pNUMERONF ,:pQUANTIDADE ,:pVALORPATRIMONIO ,:pCODIGOUSUARIO "
                       ",:pDATAHORAUSUARIO ,:pORIG)")
            .arg(t, col),
        {{QStringLiteral("pCODIGOEMPRESA"), a.empresa},
         {QStringLiteral("pCODIGOPATRIMONIOOBJCTB"), ValorGrande(a.item)},
         {QStringLiteral("pCODIGO"), ValorGrande(codigo)},
         {QStringLiteral("pDATALCTORUK"), Data(a.data)},
         {QStringLiteral("pCODIGOPESSOA"), a.pessoa},
         {QStringLiteral("pNUMERONF"), a.notaFiscal},
         {QStringLiteral("pQUANTIDADE"), quantidade},
         {QStringLiteral("pVALORPATRIMONIO"), RoundValor(valor, 2)},
         {QStringLiteral("pCODIGOUSUARIO"), c.codigoUsuario()},
         {QStringLiteral("pDATAHORAUSUARIO"), QDateTime::currentDateTime()},
         {QStringLiteral("pORIG"), codigoOrig.isValid() ? codigoOrig : QVariant(QMetaType(QMetaType::LongLong))}});
}

// The column order here is the order in which EscreverAlocacao writes its values; a change to one
// needs the same change in the other.
std::unique_ptr<BulkWriter> EscritorAlocacao(Connection& c, int tipo) {
    return std::make_unique<BulkWriter>(
        c, QString::fromLatin1(tabela(tipo)),
        QStringList{QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QString::fromLatin1(coluna(tipo)),
                    QStringLiteral("DATALCTORUK"), QStringLiteral("CODIGOPESSOA"), QStringLiteral("NUMERONF"), QStringLiteral("QUANTIDADE"),
                    QStringLiteral("VALORPATRIMONIO"), QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORAUSUARIO")});
}

// Writes ten values by position, matching EscritorAlocacao's columns, and then closes the row.
// User and time come from the caller, so a batch can carry one timestamp instead of asking the
// clock for each row.
void EscreverAlocacao(BulkWriter& w, const NovaAlocacao& a, qint64 codigo, int quantidade, double valor, int usuario, const QDateTime& agora) {
    w.inteiro(a.empresa)
        .inteiro(a.item)
        .inteiro(codigo)
        .data(a.data)
        .valor(a.pessoa)
        .valor(a.notaFiscal)
        .inteiro(quantidade)
        .numero(RoundValor(valor, 2))
        .inteiro(usuario)
        .dataHora(agora)
        .fimLinha();
}

// Loads the dialog with the new row and the reference lines, shows it, and copies the distribution
// only when it closes with 1. Any other result, and a confirmation without lines, end in the same
// exception, so a caller never gets an empty vector.
std::vector<Distribuida> DividirNoDialogo(int tipo, const NovaAlocacao& a, const std::vector<LinhaAlocacao>& referencia,
                                          const QString& aliasCancelamento) {
    std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDMTransfMult")));
    // The dialog is created by its registered name; the cast gives null both when nothing was
    // created and when the object is of another class.
    auto* dlg = qobject_cast<TnRukDMTransfMult*>(dm.get());
    if (!dlg)
        throw nException(QStringLiteral("TnRukDMTransfMult não disponível."));
    dlg->SetCodigoEmpresa(a.empresa);
    dlg->SetQuantidade(a.quantidade);
    dlg->SetValorPatrimonio(a.valor);
    dlg->SetCodigoPatrimonioObjCtb(double(a.item));
    dlg->AdicionarCabecalho(double(a.item), a.quantidade, a.valor);
    dlg->SetTipoLocal(tipo);
    for (const LinhaAlocacao& l : referencia)
        dlg->AdicionarReferencia(l.codigo, dlg->Descricao(l.codigo), l.quantidade, l.valor);
    // One code in force: offered for the whole row.
    if (referencia.size() == 1)
        dlg->AdicionarDistribuicao(referencia[0].codigo, a.quantidade, a.valor);
    std::vector<Distribuida> r;
    if (dlg->ExibirModal() == 1)
        for (const TnRukDMTransfMult::Linha& l : dlg->Distribuicao())
            r.push_back({std::llround(l.codigo.toDouble()), l.quantidade, l.valor});
    // NinguemPerguntado tells a run without a screen from a real cancellation, so the message fits
    // what happened; both are tied to the caller's parameter.
    if (r.empty())
        throw EnParam(aliasCancelamento,
                      dlg->NinguemPerguntado() ? SemTelaParaDividir(tipo) : QStringLiteral("Processo cancelado pelo usuário!"));
    return r;
}

QString SemTelaParaDividir(int tipo) {
    return tipo == 2 ? QStringLiteral(
               "A divisão do item entre centros de custo só pode ser informada na tela: fora dela, o item só é "
               "levado inteiro ao único centro de custo analítico em vigor.")
                     : QStringLiteral(
                         "A divisão do item entre locais físicos só pode ser informada na tela: fora dela, o item só é "
                         "levado inteiro ao único local físico analítico em vigor.");
}

const QStringList& ColunasItem() {
    static const QStringList c{QStringLiteral("CODIGOEMPRESA"),
                               QStringLiteral("CODIGOPATRIMONIOOBJCTB"),
                               QStringLiteral("CODIGOPATRIMONIOOBJ"),
                               QStringLiteral("CODIGOESTAB"),
                               QStringLiteral("CONTACTB"),
                               QStringLiteral("NUMEROITEM"),
                               QStringLiteral("NUMEROADICAO"),
                               QStringLiteral("DATALCTORUK"),
                               QStringLiteral("CODIGOPESSOA"),
                               QStringLiteral("NUMERONF"),
                               QStringLiteral("QUANTIDADE"),
                               QStringLiteral("VALORPATRIMONIO"),
                               QStringLiteral("PERCENTENCARGO"),
                               QStringLiteral("VALORENCARGOACUM"),
                               QStringLiteral("CODIGOUSUARIO"),
                               QStringLiteral("DATAHORAUSUARIO"),
                               QStringLiteral("ORIGEMDADO"),
                               QStringLiteral("CODIGOPATRIMONIOOBJCTBORI"),
                               QStringLiteral("BAIXADO"),
                               QStringLiteral("TIPOENTRADA"),
                               QStringLiteral("DATAINICIALCRED"),
                               QStringLiteral("DATAFINALCRED")};
    return c;
}

// The extra column is appended, so the first 22 positions are the same as in ColunasItem and code
// that fills values by position can share them.
const QStringList& ColunasItemComDacon() {
    static const QStringList c = ColunasItem() + QStringList{QStringLiteral("DACONBASECALCULO")};
    return c;
}

// Stops at the second appearance of an item: for 5, 7, 5, 7 the message names 5. LerPorChaves
// would drop the repetition silently, so the check has to be made on the list as requested.
void RecusarItemRepetido(const QList<qint64>& itens) {
    QSet<qint64> vistos;
    vistos.reserve(itens.size());
    for (const qint64 item : itens) {
        if (vistos.contains(item))
            throw EnParam(QStringLiteral("pCodigoPatrimonioObjCtb"),
                          QStringLiteral("O item número lançamento %1 foi informado mais de uma vez!").arg(item));
        vistos.insert(item);
    }
}

}  // namespace MovimentosComum

/*
 * Database services for fixed assets: questions about an asset, the rebuilding of its charges, the
 * fiscal documents tied to it, and builders that insert its rows. The questions look for their
 * tables before querying, so a database without them gets a plain answer instead of an SQL error.
 * The builders collect column and value pairs, and ExecSQL hands them to one shared function that
 * obtains the key, writes the row and returns the key. Documents pass through one column list, one
 * reader and one parameter list, which must be kept in step. No transaction is opened here;
 * callers that need several writes to stand together open their own.
 */
#include "base/RukServicos.h"

#include "base/ConfiguracaoRuk.h"
#include "base/Encargos.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "dm/DMClientDataSet.h"
#include "registry/Registry.h"

namespace {

// Used before the queries on the asset tables, since naming a missing table would make the whole
// statement fail.
bool existe(const QString& tabela) { return ConexaoSessao().tableExists(tabela); }

// An EXISTS question over `from` under `condicao`, with the date condition appended when the date is valid.
bool temApos(const QString& from, const QString& condicao, const QString& colunaData, qint64 codigoBem, const QDate& data) {
    QString cond = condicao;
    SqlParams p{{QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem)}};
    // The comparison is strict: with 31/03/2024 a movement dated 31/03/2024 does not count and one
    // dated 01/04/2024 does. Without a valid date any row that meets the condition counts. The
    // condition must use :pCodigoBem, the parameter that is always supplied.
    if (data.isValid()) {
        cond += QStringLiteral(" AND %1 > :pData").arg(colunaData);
        p.set(QStringLiteral("pData"), data);
    }
    return ConexaoSessao().PegarTemRegistro(from, QStringLiteral("1"), cond, p);
}

// Holds the installed replacement for the charge engine; empty until SetRegerarEncargos is called.
TnRukServicos::Regerador& regeradorEncargos() {
    static TnRukServicos::Regerador r;
    return r;
}

// Turns "not given" into a database null, so that a reference left at 0 is not stored as a code
// that no row has.
QVariant valorOuVazio(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? v : QVariant();
    // Text has to leave before the numeric test below: "ABC" converts to 0 and would otherwise be
    // lost.
    if (v.typeId() == QMetaType::QString)
        return v;
    return v.toLongLong() == 0 ? QVariant() : v;
}

// `opcionais` store a zero or invalid value as empty; `fixos` are stored as given.
qint64 inserir(const QString& tabela, const QString& colunaChave, const QString& gerador, const QList<QPair<QString, QVariant>>& opcionais,
               const QList<QPair<QString, QVariant>>& fixos) {
    // The values keep the order in which they were added, and the column names and the markers are
    // both built from this one list.
    QList<QPair<QString, QVariant>> valores;
    qint64 chave = 0;
    for (const auto& [c, v] : opcionais) {
        // The key is taken out of the list and appended once at the end. A caller may set it to
        // choose the code itself; absent or 0, the next value of the sequence is used.
        if (c == colunaChave)
            chave = v.toLongLong();
        else
            valores.append({c, valorOuVazio(v)});
    }
    valores += fixos;
    if (chave == 0)
        chave = ConexaoSessao().PegarProximaSequence(gerador);
    valores.append({colunaChave, QVariant::fromValue<qlonglong>(chave)});
    QStringList cols, marcas;
    SqlParams p;
    // Parameters are named by position, so column and value cannot drift apart. Optional
    // CODIGOEMPRESA = 5 and CODIGOGRUPO = 0 with fixed VALOR = 100 give p0 = 5, p1 = null, p2 =
    // 100, and the key as p3.
    for (int i = 0; i < valores.size(); ++i) {
        cols << valores.at(i).first;
        marcas << QStringLiteral(":p%1").arg(i);
        p.set(QStringLiteral("p%1").arg(i), valores.at(i).second);
    }
    // Table and column names go into the text as they are, because SQL parameters can only carry
    // values; they must come from constants in the code.
    ConexaoSessao().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, cols.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))), p);
    // The key is known before the INSERT runs, so nothing has to be read back.
    return chave;
}

}  // namespace

// Looks in turn at write-offs, transfers, groupings and revaluations and stops at the first one
// found. An invalid date asks whether the asset has any such movement at all.
bool TnRukServicos::PossuiMovimentoAposData(qint64 codigoBem, const QDate& data) {
    // Write-offs and transfers refer to the allocation and not to the asset, so the asset is
    // reached through its allocations.
    const QString alocacoes = QStringLiteral(
        "CODIGOBEMCONTACONTABIL IN (SELECT CODIGOBEMCONTACONTABIL FROM RUKBEMCONTACONTABIL "
        "WHERE CODIGOBEM = :pCodigoBem)");
    // Both questions inside read this table in their subquery, so without it neither can be asked.
    if (existe(QStringLiteral("RUKBEMCONTACONTABIL"))) {
        if (existe(QStringLiteral("RUKBAIXABEMCONTACONTABIL"))
            && temApos(QStringLiteral("RUKBAIXABEMCONTACONTABIL"), alocacoes, QStringLiteral("DATABAIXA"), codigoBem, data))
            return true;
        if (existe(QStringLiteral("RUKTRANSFBEMCONTACONTABIL"))
            && temApos(QStringLiteral("RUKTRANSFBEMCONTACONTABIL"), alocacoes, QStringLiteral("DATATRANSF"), codigoBem, data))
            return true;
    }
    if (existe(QStringLiteral("RUKAGLUTINACAO"))
        && temApos(QStringLiteral("RUKAGLUTINACAO"), QStringLiteral("CODIGOBEM = :pCodigoBem"), QStringLiteral("DATAAGLUTINACAO"), codigoBem,
                   data))
        return true;
    // Revaluations hang on a configuration. The column is checked as well as the table, because
    // the subquery joins on CODIGOCFGBEM.
    if (existe(QStringLiteral("RUKREAVALIACAO")) && existe(QStringLiteral("RUKCFGBEM"))
        && ConexaoSessao().tableColumns(QStringLiteral("RUKCFGBEM")).contains(QStringLiteral("CODIGOCFGBEM"))
        && temApos(QStringLiteral("RUKREAVALIACAO"),
                   QStringLiteral("CODIGOCFGBEM IN (SELECT CODIGOCFGBEM FROM RUKCFGBEM WHERE CODIGOBEM = :pCodigoBem)"), QStringLiteral("DATA"),
                   codigoBem, data))
        return true;
    return false;
}

// Returns quietly when the asset is the company's and throws otherwise. An unknown asset, or a
// database without the asset table, gives the same message as an asset of another company.
void TnRukServicos::VerificaSeBemPertenceEmpresa(qint64 codigoBem, int codigoEmpresa) {
    const bool pertence = existe(QStringLiteral("RUKBEM"))
                          && ConexaoSessao().PegarTemRegistro(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                                                              QStringLiteral("CODIGOBEM = :pCodigoBem AND CODIGOEMPRESA = :pCodigoEmpresa"),
                                                              {{QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem)},
                                                               {QStringLiteral("pCodigoEmpresa"), codigoEmpresa}});
    if (!pertence)
        throw nException(QStringLiteral("O bem %1 não pertence à empresa %2.").arg(codigoBem).arg(codigoEmpresa));
}

bool TnRukServicos::AlocacaoUsaCentroCusto(int codigoEmpresa) {
    // The company goes in first, since the question itself takes none. The controller is left on
    // this company afterwards.
    ControleRuk().SetCodigoEmpresa(codigoEmpresa);
    return ControleRuk().UsaCentroCusto();
}

bool TnRukServicos::AlocacaoUsaLocalFisico(int codigoEmpresa) {
    // As for the cost centre: the company must be set before the question.
    ControleRuk().SetCodigoEmpresa(codigoEmpresa);
    return ControleRuk().UsaLocalFisico();
}

// Either sign is enough: SITUACAO 3 on the asset itself, or a row for it in the grouping table.
// The second is tried only when the first does not answer.
bool TnRukServicos::BemAglutinado(qint64 codigoBem) {
    const SqlParams p{{QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem)}};
    if (existe(QStringLiteral("RUKBEM"))
        && ConexaoSessao().PegarTemRegistro(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                                            QStringLiteral("CODIGOBEM = :pCodigoBem AND SITUACAO = 3"), p))
        return true;
    return existe(QStringLiteral("RUKAGLUTINACAO"))
           && ConexaoSessao().PegarTemRegistro(QStringLiteral("RUKAGLUTINACAO"), QStringLiteral("CODIGOBEM"),
                                               QStringLiteral("CODIGOBEM = :pCodigoBem"), p);
}

// The opposite side of BemAglutinado: this asset came out of a grouping. It tests the '1' that
// InsertRukBem writes in BEMAGLUTINADO.
bool TnRukServicos::BemOriginadoAglutinacao(qint64 codigoBem) {
    return existe(QStringLiteral("RUKBEM"))
           && ConexaoSessao().PegarTemRegistro(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                                               QStringLiteral("CODIGOBEM = :pCodigoBem AND BEMAGLUTINADO = '1'"),
                                               {{QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem)}});
}

// Any configuration with TIPODEPRECIACAO 1 counts, whatever its dates or its TIPOCONFIGURACAO, so
// a configuration already closed also gives true.
bool TnRukServicos::PossuiConfiguracaoFiscal(qint64 codigoBem) {
    return existe(QStringLiteral("RUKCFGBEM"))
           && ConexaoSessao().PegarTemRegistro(QStringLiteral("RUKCFGBEM"), QStringLiteral("CODIGOBEM"),
                                               QStringLiteral("CODIGOBEM = :pCodigoBem AND TIPODEPRECIACAO = 1"),
                                               {{QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem)}});
}

bool TnRukServicos::NaoPossuiBensCadastrados(int codigoEmpresa) {
    // The question is negative, so a missing table has to give true here, where the other
    // questions give false.
    return !existe(QStringLiteral("RUKBEM"))
           || !ConexaoSessao().PegarTemRegistro(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                                                QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"),
                                                {{QStringLiteral("pCodigoEmpresa"), codigoEmpresa}});
}

// A null result means that the module's class is not registered or is not a client data set
// module; it does not mean that the asset is missing.
TnDM* TnRukServicos::AbrirDMRukBemParaCodigo(qint64 codigoBem) {
    if (!nClasseRegistrada(QStringLiteral("TnRukDMRUKBEM")))
        return nullptr;
    auto* dm = qobject_cast<TnDMClientDataSet*>(CriarDM(QStringLiteral("TnRukDMRUKBEM")));
    if (!dm)
        return nullptr;
    // A module that is already open may hold rows read earlier, so it is refreshed before the
    // search; an asset inserted since then would not be found otherwise.
    if (!dm->Aberto())
        dm->Abrir();
    else
        dm->Refresh();
    dm->nClientDataSet().Locate(QStringLiteral("CODIGOBEM"), {QVariant::fromValue<qlonglong>(codigoBem)});
    return dm;
}

// Rebuilds the charges of one asset from the date up to today. The engine takes a list of assets,
// hence the braces. An installed replacement receives only the asset and the start date.
void TnRukServicos::RegerarEncargos(qint64 codigoBem, const QDate& data) {
    if (const Regerador& r = regeradorEncargos())
        r(codigoBem, data);
    else
        TnMotorEncargos::Regerar({codigoBem}, data, QDate::currentDate());
}

// Passing an empty function brings the engine back, since RegerarEncargos tests the stored one at
// each call.
void TnRukServicos::SetRegerarEncargos(Regerador r) { regeradorEncargos() = std::move(r); }

namespace {
// Used by both the SELECTs and the INSERT. The VALUES list in SalvarDocumentoFiscal follows this
// order, so a column added or moved here must be added or moved there, in lerDocumento, in
// parametrosDocumento and in the UPDATE.
const QString kColunasDocumento = QStringLiteral(
    "CODIGODOCUMENTOFISCAL, CODIGOEMPRESA, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, "
    "SUBSERIENF, DATALCTO, VALORCONTABIL, EMITENTENF, CDMODELO, CHAVENFE");

// Blank optional text is stored as null; lerDocumento turns it back into an empty string.
QVariant textoOuNulo(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// Reads the current row by column name. Null columns come out as 0, an empty text or an invalid
// date.
TDocumentoFiscal lerDocumento(SQLDataSet& ds) {
    TDocumentoFiscal d;
    // No row gives a default record and not an exception, so callers must check what they
    // received.
    if (ds.IsEmpty())
        return d;
    d.CodigoDocumentoFiscal = ds.Value(QStringLiteral("CODIGODOCUMENTOFISCAL")).toLongLong();
    d.CodigoEmpresa = ds.Value(QStringLiteral("CODIGOEMPRESA")).toInt();
    d.CodigoPessoa = ds.Value(QStringLiteral("CODIGOPESSOA")).toInt();
    d.NumeroNF = ds.Value(QStringLiteral("NUMERONF")).toInt();
    d.EspecieNF = ds.Value(QStringLiteral("ESPECIENF")).toString();
    d.SerieNF = ds.Value(QStringLiteral("SERIENF")).toString();
    d.SubSerieNF = ds.Value(QStringLiteral("SUBSERIENF")).toString();
    d.DataLcto = ds.Value(QStringLiteral("DATALCTO")).toDate();
    d.ValorContabil = ds.Value(QStringLiteral("VALORCONTABIL")).toDouble();
    d.EmitenteNF = ds.Value(QStringLiteral("EMITENTENF")).toString();
    d.CdModelo = ds.Value(QStringLiteral("CDMODELO")).toString();
    d.ChaveNFe = ds.Value(QStringLiteral("CHAVENFE")).toString();
    return d;
}

// One parameter list for the INSERT and the UPDATE, so both store a document the same way. Company
// 0, blank texts and an invalid date become null; person, number and value go through even when
// they are 0.
SqlParams parametrosDocumento(const TDocumentoFiscal& d) {
    return {{QStringLiteral("pCodigo"), QVariant::fromValue<qlonglong>(d.CodigoDocumentoFiscal)},
            {QStringLiteral("pEmpresa"), d.CodigoEmpresa ? QVariant(d.CodigoEmpresa) : QVariant()},
            {QStringLiteral("pPessoa"), d.CodigoPessoa},
            {QStringLiteral("pNumero"), d.NumeroNF},
            {QStringLiteral("pEspecie"), textoOuNulo(d.EspecieNF)},
            {QStringLiteral("pSerie"), textoOuNulo(d.SerieNF)},
            {QStringLiteral("pSubSerie"), textoOuNulo(d.SubSerieNF)},
            {QStringLiteral("pData"), d.DataLcto.isValid() ? QVariant(d.DataLcto) : QVariant()},
            {QStringLiteral("pValor"), d.ValorContabil},
            {QStringLiteral("pEmitente"), textoOuNulo(d.EmitenteNF)},
            {QStringLiteral("pModelo"), textoOuNulo(d.CdModelo)},
            {QStringLiteral("pChave"), textoOuNulo(d.ChaveNFe)}};
}
}  // namespace

// Finds a document by what identifies it on paper: person, number, species, series and subseries.
// No match gives a default record.
TDocumentoFiscal TnRukServicosDocumentoFiscal::EncontrarDocumento(int codigoEmpresa, int codigoPessoa, int numeroNF, const QString& especieNF,
                                                                  const QString& serieNF, const QString& subSerieNF) {
    // Blanks around the texts and their case are evened out first, so " nf " is searched as "NF".
    SqlParams p{{QStringLiteral("pPessoa"), codigoPessoa},
                {QStringLiteral("pNumero"), numeroNF},
                {QStringLiteral("pEspecie"), especieNF.trimmed().toUpper()},
                {QStringLiteral("pSerie"), serieNF.trimmed().toUpper()},
                {QStringLiteral("pSubSerie"), subSerieNF.trimmed().toUpper()}};
    // In SQL a null is not equal to another null. COALESCE brings nulls on both sides to the same
    // value, so a document without a series can still be found.
    QString cond = QStringLiteral(
        "CODIGOPESSOA = :pPessoa AND NUMERONF = :pNumero AND COALESCE(ESPECIENF, '') = COALESCE(:pEspecie, '') "
        "AND COALESCE(SERIENF, '') = COALESCE(:pSerie, '') AND COALESCE(SUBSERIENF, '') = COALESCE(:pSubSerie, '')");
    // Company 0 searches all companies. Otherwise rows without a company are accepted too, because
    // a document may be stored with that column null.
    if (codigoEmpresa != 0) {
        cond += QStringLiteral(" AND (CODIGOEMPRESA = :pEmpresa OR CODIGOEMPRESA IS NULL)");
        p.set(QStringLiteral("pEmpresa"), codigoEmpresa);
    }
    // The oldest of equal documents, so the answer does not depend on the read order.
    auto ds = ConexaoSessao().ExecutarSQL(
        QStringLiteral("SELECT %1 FROM LCTODOCUMENTOFISCAL WHERE %2 ORDER BY CODIGODOCUMENTOFISCAL").arg(kColunasDocumento, cond), p);
    return lerDocumento(*ds);
}

TDocumentoFiscal TnRukServicosDocumentoFiscal::LerDocumento(qint64 codigoDocumentoFiscal) {
    auto ds = ConexaoSessao().ExecutarSQL(
        QStringLiteral("SELECT %1 FROM LCTODOCUMENTOFISCAL WHERE CODIGODOCUMENTOFISCAL = :pCodigo").arg(kColunasDocumento),
        {{QStringLiteral("pCodigo"), QVariant::fromValue<qlonglong>(codigoDocumentoFiscal)}});
    return lerDocumento(*ds);
}

// Always inserts. The new code is also written into the caller's record, which can then go
// straight to AtualizarDocumentoFiscal.
qint64 TnRukServicosDocumentoFiscal::SalvarDocumentoFiscal(TDocumentoFiscal& documento) {
    Connection& c = ConexaoSessao();
    // A code already filled in is kept, so the caller can choose it; it must not be in the table
    // yet.
    if (documento.CodigoDocumentoFiscal == 0)
        documento.CodigoDocumentoFiscal = c.PegarProximaSequence(QStringLiteral("GEN_CODIGODOCUMENTOFISCAL"));
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO LCTODOCUMENTOFISCAL (%1) VALUES (:pCodigo, :pEmpresa, :pPessoa, :pNumero, :pEspecie, "
                                       ":pSerie, :pSubSerie, :pData, :pValor, :pEmitente, :pModelo, :pChave)")
                            .arg(kColunasDocumento),
                        parametrosDocumento(documento));
    return documento.CodigoDocumentoFiscal;
}

// Writes every column of the record, so a field left empty clears the stored one; the company is
// the exception. Load the document with LerDocumento first when only part of it is to change.
void TnRukServicosDocumentoFiscal::AtualizarDocumentoFiscal(const TDocumentoFiscal& documento) {
    SqlParams p = parametrosDocumento(documento);
    // The company stays as stored when the caller does not know it.
    const int n = ConexaoSessao().ExecutarSQLDireto(
        QStringLiteral("UPDATE LCTODOCUMENTOFISCAL SET CODIGOEMPRESA = COALESCE(:pEmpresa, CODIGOEMPRESA), "
                       "CODIGOPESSOA = :pPessoa, NUMERONF = :pNumero, ESPECIENF = :pEspecie, SERIENF = :pSerie, "
                       "SUBSERIENF = :pSubSerie, DATALCTO = :pData, VALORCONTABIL = :pValor, EMITENTENF = :pEmitente, "
                       "CDMODELO = :pModelo, CHAVENFE = :pChave WHERE CODIGODOCUMENTOFISCAL = :pCodigo"),
        p);
    // An UPDATE that meets no row is not an SQL error, so the count is the only sign that the code
    // does not exist.
    if (n == 0)
        throw nException(QStringLiteral("Documento fiscal %1 não encontrado.").arg(documento.CodigoDocumentoFiscal));
}

// Stores only the link; asset and document must already have their codes. Each call inserts a row.
void TnRukServicosDocumentoFiscal::VincularDocumentoBem(qint64 codigoBem, qint64 codigoDocumentoFiscal, int tipoDocumento) {
    ConexaoSessao().ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) "
                                                     "VALUES (:pCodigoBem, :pCodigoDocumento, :pTipo)"),
                                      {{QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem)},
                                       {QStringLiteral("pCodigoDocumento"), QVariant::fromValue<qlonglong>(codigoDocumentoFiscal)},
                                       {QStringLiteral("pTipo"), tipoDocumento}});
}

// Removes the link whatever its TIPODOCUMENTO and leaves the document itself in place. If there is
// no link, nothing happens.
void TnRukServicosDocumentoFiscal::DesvincularDocumentoBem(qint64 codigoBem, qint64 codigoDocumentoFiscal) {
    ConexaoSessao().ExecutarSQLDireto(
        QStringLiteral("DELETE FROM RUKBEMDOCUMENTOFISCAL WHERE CODIGOBEM = :pCodigoBem AND CODIGODOCUMENTOFISCAL = :pCodigoDocumento"),
        {{QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem)},
         {QStringLiteral("pCodigoDocumento"), QVariant::fromValue<qlonglong>(codigoDocumentoFiscal)}});
}

// Links an asset to the document behind a fiscal entry: reads the entry, looks for a document with
// the same company, person, number and date, creates one if there is none, and then links it. The
// writes are separate statements, so a caller that wants both or neither needs a transaction
// around the call.
void TnRukServicosDocumentoFiscal::CadastrarDocumentoFiscalPelaChave(int codigoEmpresa, qint64 codigoBem, qint64 chaveLctoFisEnt) {
    Connection& c = ConexaoSessao();
    auto entrada = c.ExecutarSQL(
        QStringLiteral("SELECT CODIGOPESSOA, NUMERONF, DATALCTOFIS, VALORCONTABIL FROM LCTOFISENT "
                       "WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CHAVELCTOFISENT = :pChave"),
        {{QStringLiteral("pCodigoEmpresa"), codigoEmpresa}, {QStringLiteral("pChave"), QVariant::fromValue<qlonglong>(chaveLctoFisEnt)}});
    if (entrada->IsEmpty())
        throw nException(QStringLiteral("Lançamento fiscal %1 não encontrado.").arg(chaveLctoFisEnt));
    // The values go from the entry into the search as they were read, without conversion to C++
    // types.
    const SqlParams doc{{QStringLiteral("pCodigoEmpresa"), codigoEmpresa},
                        {QStringLiteral("pPessoa"), entrada->Value(QStringLiteral("CODIGOPESSOA"))},
                        {QStringLiteral("pNumero"), entrada->Value(QStringLiteral("NUMERONF"))},
                        {QStringLiteral("pData"), entrada->Value(QStringLiteral("DATALCTOFIS"))}};
    // MIN picks the oldest code when several documents match, and gives null when none does. That
    // null is what decides between linking and creating.
    QVariant codigo = c.PegarValorCampo(QStringLiteral("LCTODOCUMENTOFISCAL"), QStringLiteral("MIN(CODIGODOCUMENTOFISCAL)"),
                                        QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOPESSOA = :pPessoa "
                                                       "AND NUMERONF = :pNumero AND DATALCTO = :pData"),
                                        doc);
    if (codigo.isNull()) {
        // Only what the entry provides is filled in; series, issuer, model and key stay blank and
        // are stored as null.
        TDocumentoFiscal novo;
        novo.CodigoEmpresa = codigoEmpresa;
        novo.CodigoPessoa = entrada->Value(QStringLiteral("CODIGOPESSOA")).toInt();
        novo.NumeroNF = entrada->Value(QStringLiteral("NUMERONF")).toInt();
        novo.EspecieNF = QStringLiteral("NF");
        novo.DataLcto = entrada->Value(QStringLiteral("DATALCTOFIS")).toDate();
        novo.ValorContabil = entrada->Value(QStringLiteral("VALORCONTABIL")).toDouble();
        // The code comes back from the insert, so the link below works the same for a found and a
        // created document.
        codigo = QVariant::fromValue<qlonglong>(SalvarDocumentoFiscal(novo));
    }
    VincularDocumentoBem(codigoBem, codigo.toLongLong(), 0);
}

// Only appends, so each column should be set once: a second call would list it twice in the
// INSERT. Returning the builder allows the calls to be chained.
InsertRukBem& InsertRukBem::set(const char* coluna, const QVariant& v) {
    m_valores.append({QString::fromLatin1(coluna), v});
    return *this;
}

qint64 InsertRukBem::ExecSQL() {
    // These five are written even when zero, because a quantity or a value of 0 is a real value
    // here; the collected ones become null at 0.
    return inserir(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"), QStringLiteral("GEN_CODIGOBEM"), m_valores,
                   {{QStringLiteral("ADICAO"), m_adicao},
                    {QStringLiteral("QUANTIDADE"), m_quantidade},
                    {QStringLiteral("VALOR"), m_valor},
                    {QStringLiteral("SITUACAO"), m_situacao},
                    {QStringLiteral("BEMAGLUTINADO"), m_aglutinado ? QStringLiteral("1") : QStringLiteral("0")}});
}

// The collected columns are the optional ones: inserir stores a 0 or an invalid date in them as
// null.
InsertRukBemContaContabil& InsertRukBemContaContabil::set(const char* coluna, const QVariant& v) {
    m_valores.append({QString::fromLatin1(coluna), v});
    return *this;
}

qint64 InsertRukBemContaContabil::ExecSQL() {
    QList<QPair<QString, QVariant>> fixos{{QStringLiteral("QUANTIDADE"), m_quantidade}, {QStringLiteral("VALOR"), m_valor}};
    // The column is named only when a value was given. Left out, it gets the table's default;
    // given as 0, it is stored as 0.
    if (m_temSocietario)
        fixos.append({QStringLiteral("VALORSOCIETARIO"), m_valorSocietario});
    return inserir(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("CODIGOBEMCONTACONTABIL"), QStringLiteral("GEN_CODIGOBEMCONTACONTABIL"),
                   m_valores, fixos);
}

// For columns where 0 means "not given"; they reach the table as null. The key belongs here too,
// since inserir looks for it only among the optional ones.
InsertRukCFGBem& InsertRukCFGBem::opcional(const char* coluna, const QVariant& v) {
    m_opcionais.append({QString::fromLatin1(coluna), v});
    return *this;
}

// For columns where 0 must be stored as 0.
InsertRukCFGBem& InsertRukCFGBem::fixo(const char* coluna, const QVariant& v) {
    m_fixos.append({QString::fromLatin1(coluna), v});
    return *this;
}

// The key is also kept in the builder, so it can be read after the insert.
qint64 InsertRukCFGBem::ExecSQL() {
    m_codigo = inserir(QStringLiteral("RUKCFGBEM"), QStringLiteral("CODIGOCFGBEM"), QStringLiteral("GEN_CODIGOCFGBEM"), m_opcionais, m_fixos);
    return m_codigo;
}

// Collects optional columns, as in the other builders; nothing reaches the database before
// ExecSQL.
InsertRukEncContaContabil& InsertRukEncContaContabil::set(const char* coluna, const QVariant& v) {
    m_valores.append({QString::fromLatin1(coluna), v});
    return *this;
}

qint64 InsertRukEncContaContabil::ExecSQL() {
    // The value and the three types are fixed, so a charge of 0 or a type numbered 0 is stored as
    // 0. CriarNovaConfiguracao filters its sum on these types, and a null in one of them would
    // drop the row from that sum.
    return inserir(QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("CODIGOENCCONTACONTABIL"), QStringLiteral("GEN_CODIGOENCCONTACONTABIL"),
                   m_valores,
                   {{QStringLiteral("VALOR"), m_valor},
                    {QStringLiteral("TIPOENCARGO"), m_tipoEncargo},
                    {QStringLiteral("TIPODEPRECIACAO"), m_tipoDepreciacao},
                    {QStringLiteral("TIPOCONFIGURACAO"), m_tipoConfiguracao}});
}

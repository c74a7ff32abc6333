#include "base/RukServicos.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "dm/DMClientDataSet.h"
#include "registry/Registry.h"

namespace {

Connection& conn() { return Sessao::atual().nDMConexao(); }

bool existe(const QString& tabela) { return conn().tableExists(tabela); }

// An EXISTS question over `from` under `condicao`, with the date condition appended when the date is valid.
bool temApos(const QString& from, const QString& condicao, const QString& colunaData, qint64 codigoBem, const QDate& data) {
    QString cond = condicao;
    SqlParams p{{QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem)}};
    if (data.isValid()) {
        cond += QStringLiteral(" AND %1 > :pData").arg(colunaData);
        p.set(QStringLiteral("pData"), data);
    }
    return conn().PegarTemRegistro(from, QStringLiteral("1"), cond, p);
}

TnRukServicos::Regerador& regeradorEncargos() {
    static TnRukServicos::Regerador r;
    return r;
}

TnRukServicos::Regerador& regeradorCreditos() {
    static TnRukServicos::Regerador r;
    return r;
}

QVariant valorOuVazio(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? v : QVariant();
    if (v.typeId() == QMetaType::QString)
        return v;
    return v.toLongLong() == 0 ? QVariant() : v;
}

// `opcionais` store a zero or invalid value as empty; `fixos` are stored as given.
qint64 inserir(const QString& tabela, const QString& colunaChave, const QString& gerador, QList<QPair<QString, QVariant>> opcionais,
               const QList<QPair<QString, QVariant>>& fixos) {
    QList<QPair<QString, QVariant>> valores;
    qint64 chave = 0;
    for (const auto& [c, v] : opcionais) {
        if (c == colunaChave)
            chave = v.toLongLong();
        else
            valores.append({c, valorOuVazio(v)});
    }
    valores += fixos;
    if (chave == 0)
        chave = conn().PegarProximaSequence(gerador);
    valores.append({colunaChave, QVariant::fromValue<qlonglong>(chave)});
    QStringList cols, marcas;
    SqlParams p;
    for (int i = 0; i < valores.size(); ++i) {
        cols << valores.at(i).first;
        marcas << QStringLiteral(":p%1").arg(i);
        p.set(QStringLiteral("p%1").arg(i), valores.at(i).second);
    }
    conn().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, cols.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))), p);
    return chave;
}

}  // namespace

bool TnRukServicos::PossuiMovimentoAposData(qint64 codigoBem, const QDate& data) {
    const QString alocacoes = QStringLiteral("CODIGOBEMCONTACONTABIL IN (SELECT CODIGOBEMCONTACONTABIL FROM RUKBEMCONTACONTABIL "
                                             "WHERE CODIGOBEM = :pCodigoBem)");
    if (existe(QStringLiteral("RUKBEMCONTACONTABIL"))) {
        if (existe(QStringLiteral("RUKBAIXABEMCONTACONTABIL"))
            && temApos(QStringLiteral("RUKBAIXABEMCONTACONTABIL"), alocacoes, QStringLiteral("DATABAIXA"), codigoBem, data))
            return true;
        if (existe(QStringLiteral("RUKTRANSFBEMCONTACONTABIL"))
            && temApos(QStringLiteral("RUKTRANSFBEMCONTACONTABIL"), alocacoes, QStringLiteral("DATATRANSF"), codigoBem, data))
            return true;
    }
    if (existe(QStringLiteral("RUKAGLUTINACAO"))
        && temApos(QStringLiteral("RUKAGLUTINACAO"), QStringLiteral("CODIGOBEM = :pCodigoBem"), QStringLiteral("DATAAGLUTINACAO"), codigoBem, data))
        return true;
    if (existe(QStringLiteral("RUKREAVALIACAO")) && existe(QStringLiteral("RUKCFGBEM"))
        && conn().tableColumns(QStringLiteral("RUKCFGBEM")).contains(QStringLiteral("CODIGOCFGBEM"))
        && temApos(QStringLiteral("RUKREAVALIACAO"),
                   QStringLiteral("CODIGOCFGBEM IN (SELECT CODIGOCFGBEM FROM RUKCFGBEM WHERE CODIGOBEM = :pCodigoBem)"),
                   QStringLiteral("DATA"), codigoBem, data))
        return true;
    return false;
}

void TnRukServicos::VerificaSeBemPertenceEmpresa(qint64 codigoBem, int codigoEmpresa) {
    const bool pertence = existe(QStringLiteral("RUKBEM"))
        && conn().PegarTemRegistro(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                                   QStringLiteral("CODIGOBEM = :pCodigoBem AND CODIGOEMPRESA = :pCodigoEmpresa"),
                                   {{QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem)},
                                    {QStringLiteral("pCodigoEmpresa"), codigoEmpresa}});
    if (!pertence)
        throw nException(QStringLiteral("O bem %1 não pertence à empresa %2.").arg(codigoBem).arg(codigoEmpresa));
}

bool TnRukServicos::BemAglutinado(qint64 codigoBem) {
    const SqlParams p{{QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem)}};
    if (existe(QStringLiteral("RUKBEM"))
        && conn().PegarTemRegistro(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEM = :pCodigoBem AND SITUACAO = 3"), p))
        return true;
    return existe(QStringLiteral("RUKAGLUTINACAO"))
        && conn().PegarTemRegistro(QStringLiteral("RUKAGLUTINACAO"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOBEM = :pCodigoBem"), p);
}

bool TnRukServicos::BemOriginadoAglutinacao(qint64 codigoBem) {
    return existe(QStringLiteral("RUKBEM"))
        && conn().PegarTemRegistro(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"),
                                   QStringLiteral("CODIGOBEM = :pCodigoBem AND BEMAGLUTINADO = '1'"),
                                   {{QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem)}});
}

bool TnRukServicos::NaoPossuiBensCadastrados(int codigoEmpresa) {
    return !existe(QStringLiteral("RUKBEM"))
        || !conn().PegarTemRegistro(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"),
                                    {{QStringLiteral("pCodigoEmpresa"), codigoEmpresa}});
}

TnDM* TnRukServicos::AbrirDMRukBemParaCodigo(qint64 codigoBem) {
    if (!nClasseRegistrada(QStringLiteral("TnRukDMRUKBEM")))
        return nullptr;
    auto* dm = qobject_cast<TnDMClientDataSet*>(CriarDM(QStringLiteral("TnRukDMRUKBEM")));
    if (!dm)
        return nullptr;
    if (!dm->Aberto())
        dm->Abrir();
    else
        dm->Refresh();
    dm->nClientDataSet().Locate(QStringLiteral("CODIGOBEM"), {QVariant::fromValue<qlonglong>(codigoBem)});
    return dm;
}

void TnRukServicos::RegerarEncargos(qint64 codigoBem, const QDate& data) {
    if (const Regerador& r = regeradorEncargos())
        r(codigoBem, data);
}

void TnRukServicos::SetRegerarEncargos(Regerador r) { regeradorEncargos() = std::move(r); }

void TnRukServicosDACON::RegerarCreditosDaconBem(qint64 codigoBem, const QDate& data) {
    if (const TnRukServicos::Regerador& r = regeradorCreditos())
        r(codigoBem, data);
}

void TnRukServicosDACON::SetRegerarCreditosDaconBem(TnRukServicos::Regerador r) { regeradorCreditos() = std::move(r); }

void TnRukServicosDocumentoFiscal::CadastrarDocumentoFiscalPelaChave(int codigoEmpresa, qint64 codigoBem, qint64 chaveLctoFisEnt) {
    Connection& c = conn();
    auto entrada = c.ExecutarSQL(QStringLiteral("SELECT CODIGOPESSOA, NUMERONF, DATALCTOFIS, VALORCONTABIL FROM LCTOFISENT "
                                                "WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CHAVELCTOFISENT = :pChave"),
                                 {{QStringLiteral("pCodigoEmpresa"), codigoEmpresa},
                                  {QStringLiteral("pChave"), QVariant::fromValue<qlonglong>(chaveLctoFisEnt)}});
    if (entrada->IsEmpty())
        throw nException(QStringLiteral("Lançamento fiscal %1 não encontrado.").arg(chaveLctoFisEnt));
    const SqlParams doc{{QStringLiteral("pCodigoEmpresa"), codigoEmpresa},
                        {QStringLiteral("pPessoa"), entrada->Value(QStringLiteral("CODIGOPESSOA"))},
                        {QStringLiteral("pNumero"), entrada->Value(QStringLiteral("NUMERONF"))},
                        {QStringLiteral("pData"), entrada->Value(QStringLiteral("DATALCTOFIS"))}};
    QVariant codigo = c.PegarValorCampo(QStringLiteral("LCTODOCUMENTOFISCAL"), QStringLiteral("MIN(CODIGODOCUMENTOFISCAL)"),
                                        QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOPESSOA = :pPessoa "
                                                       "AND NUMERONF = :pNumero AND DATALCTO = :pData"),
                                        doc);
    if (codigo.isNull()) {
        const qint64 novo = c.PegarProximaSequence(QStringLiteral("GEN_CODIGODOCUMENTOFISCAL"));
        SqlParams p = doc;
        p.set(QStringLiteral("pCodigo"), QVariant::fromValue<qlonglong>(novo));
        p.set(QStringLiteral("pValor"), entrada->Value(QStringLiteral("VALORCONTABIL")));
        c.ExecutarSQLDireto(QStringLiteral("INSERT INTO LCTODOCUMENTOFISCAL (CODIGODOCUMENTOFISCAL, CODIGOEMPRESA, CODIGOPESSOA, NUMERONF, "
                                           "ESPECIENF, DATALCTO, VALORCONTABIL, EMITENTENF) "
                                           "VALUES (:pCodigo, :pCodigoEmpresa, :pPessoa, :pNumero, 'NF', :pData, :pValor, 'T')"),
                            p);
        codigo = QVariant::fromValue<qlonglong>(novo);
    }
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) "
                                       "VALUES (:pCodigoBem, :pCodigoDocumento, 0)"),
                        {{QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(codigoBem)}, {QStringLiteral("pCodigoDocumento"), codigo}});
}

InsertRukBem& InsertRukBem::set(const char* coluna, const QVariant& v) {
    m_valores.append({QString::fromLatin1(coluna), v});
    return *this;
}

qint64 InsertRukBem::ExecSQL() {
    return inserir(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"), QStringLiteral("GEN_CODIGOBEM"), m_valores,
                   {{QStringLiteral("ADICAO"), m_adicao},
                    {QStringLiteral("QUANTIDADE"), m_quantidade},
                    {QStringLiteral("VALOR"), m_valor},
                    {QStringLiteral("SITUACAO"), m_situacao},
                    {QStringLiteral("BEMAGLUTINADO"), m_aglutinado ? QStringLiteral("1") : QStringLiteral("0")}});
}

InsertRukBemContaContabil& InsertRukBemContaContabil::set(const char* coluna, const QVariant& v) {
    m_valores.append({QString::fromLatin1(coluna), v});
    return *this;
}

qint64 InsertRukBemContaContabil::ExecSQL() {
    QList<QPair<QString, QVariant>> fixos{{QStringLiteral("QUANTIDADE"), m_quantidade}, {QStringLiteral("VALOR"), m_valor}};
    if (m_temSocietario)
        fixos.append({QStringLiteral("VALORSOCIETARIO"), m_valorSocietario});
    return inserir(QStringLiteral("RUKBEMCONTACONTABIL"), QStringLiteral("CODIGOBEMCONTACONTABIL"), QStringLiteral("GEN_CODIGOBEMCONTACONTABIL"),
                   m_valores, fixos);
}

#pragma once
#include "base/CodigosBem.h"
// Asset services of the base package: questions about an asset's history that the registers and
// movements ask, the entry points of the charge and credit rebuilds, the fiscal-document link and
// the row-insert objects of RUKBEM and RUKBEMCONTACONTABIL. Tables owned by later libraries that
// are not in the database read as "no rows".
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class TnDM;
class TConfiguracao;

class TnRukServicos {
public:
    // A movement dated after `data` (an invalid date: any movement at all): a write-off of one of
    // the asset's allocations (RUKBAIXABEMCONTACONTABIL.DATABAIXA), a transfer of one of them
    // (RUKTRANSFBEMCONTACONTABIL.DATATRANSF), the asset's merge into another
    // (RUKAGLUTINACAO.DATAAGLUTINACAO, the asset as source) or a deemed-cost change of one of its
    // configurations (RUKREAVALIACAO.DATA through RUKCFGBEM).
    static bool PossuiMovimentoAposData(qint64 codigoBem, const QDate& data);
    // No later write-off operation of the same asset shares the date of this one (RukServicosBaixa.cpp).
    static bool EhUltimaBaixaDoDia(qint64 codigoControleBaixa);
    // Raises when the asset does not exist or belongs to another company.
    static void VerificaSeBemPertenceEmpresa(qint64 codigoBem, int codigoEmpresa);
    // The asset was merged into another: situation 3, or a merge row naming it as source.
    static bool BemAglutinado(qint64 codigoBem);
    // The asset was made by a merge (RUKBEM.BEMAGLUTINADO = '1').
    static bool BemOriginadoAglutinacao(qint64 codigoBem);
    static bool NaoPossuiBensCadastrados(int codigoEmpresa);
    // Whether an allocation of the company takes a cost centre / a physical location: the company
    // configuration's flags. The one rule of the allocation register, the transfers and the audit.
    static bool AlocacaoUsaCentroCusto(int codigoEmpresa);
    static bool AlocacaoUsaLocalFisico(int codigoEmpresa);
    // At least one stored configuration with TIPODEPRECIACAO 1.
    static bool PossuiConfiguracaoFiscal(qint64 codigoBem);
    // The shared instance of the asset register, open and on the asset; null when the register's
    // library is not loaded. Showing it is the caller's (the screens').
    static TnDM* AbrirDMRukBemParaCodigo(qint64 codigoBem);

    // Rebuilds the asset's charges from the date, inside the caller's transaction: the installed
    // replacement when there is one (tests inject failures so), else TnMotorEncargos::Regerar.
    using Regerador = std::function<void(qint64 codigoBem, const QDate& data)>;
    static void RegerarEncargos(qint64 codigoBem, const QDate& data);
    static void SetRegerarEncargos(Regerador r);

    // The charge calculation's services (Encargos.cpp), inside the caller's transaction.
    // What the configuration charges in the months from its DataInicial's month up to the month
    // before `data`'s month (bounded by its DataFinal), by the same rule as the rebuild.
    static double PegarEncargoAcumuladoParaConfiguracao(const TConfiguracao& cfg, const QDate& data);
    // Each configuration's DATAFINAL becomes the day before the next one of the same view starts;
    // the last of each view is open.
    static void AtualizarDataFinalCFGs(qint64 codigoBem);
    // Writes the corporate value to the asset's allocation rows, shared by their values.
    static void AtualizarValorSocietarioAlocacoes(qint64 codigoBem, double valor);
    // Marks the company's assets fully depreciated at the date (end dates and situation).
    static void AtualizarTotalmenteDepreciados(int codigoEmpresa, const QDate& data);
    // The CIAP entries (LCTOBEM) of the company that name a converted item of the older model get
    // the asset made from it (RUKHISTORICOCONVERSAO); in RukServicosBaixa.cpp.
    static void AtualizarBensCIAPFiscal(int codigoEmpresa);
};

// The non-cumulative PIS and COFINS rates the credit instalments apply, in percent.
struct TAliquotasDacon {
    static constexpr double Pis = 1.65;
    static constexpr double Cofins = 7.6;
};

// What AtualizarCSTPisCofins changes: the kind (0 PIS, 1 COFINS, 2 both), the company, the months
// [inicial, final], the code replaced and its replacement, the assets ("1;3;5-9"; empty: all).
struct TAlteracaoCSTPisCofins {
    int Tipo = 2;
    int CodigoEmpresa = 0;
    QDate Inicial, Final;
    int CstAtual = 0, CstNova = 0;
    QString Bens;
};

// The asset's PIS/COFINS credit instalments (RUKCREDITODACON) built from its rules (RUKCFGDACON).
// All of them write inside the caller's transaction.
class TnRukServicosDACON {
public:
    // Builds the instalments of rule `seq` (0: every rule) for the months from `data` on (an invalid
    // date: all months); the rule's instalments from that month are replaced.
    static void GerarCreditosDaconBem(qint64 codigoBem, const QDate& data, int seq);
    // Removes the instalments of rule `seq` (0: every rule) from the month of `data` on.
    static void LimparCreditosDaconBem(qint64 codigoBem, const QDate& data, int seq);
    // Rebuilds every rule's instalments from the month of `data`, keeping the earlier months. A test
    // or a later library may install a replacement; an empty one restores the built-in service.
    static void RegerarCreditosDaconBem(qint64 codigoBem, const QDate& data);
    static void SetRegerarCreditosDaconBem(TnRukServicos::Regerador r);
    // Replaces the code in the company's instalments of the months and assets; gives the rows changed.
    static int AtualizarCSTPisCofins(const TAlteracaoCSTPisCofins& alteracao);
};

// A fiscal depreciation configuration of an asset (RUKCFGBEM, TIPODEPRECIACAO 1).
struct TConfiguracaoFiscalBem {
    qint64 CodigoBem = 0;
    QDate DataInicial;
    double PercentualEncargo = 0;
};

class TnRukRepositorioConfiguracao {
public:
    // The asset's fiscal configurations by start date; empty while the table or its rate is missing.
    static QList<TConfiguracaoFiscalBem> ConfiguracoesFiscaisBem(qint64 codigoBem);
};

// A document of the suite's fiscal document table (LCTODOCUMENTOFISCAL); key 0: not stored.
struct TDocumentoFiscal {
    qint64 CodigoDocumentoFiscal = 0;
    int CodigoEmpresa = 0;
    int CodigoPessoa = 0;
    int NumeroNF = 0;
    QString EspecieNF, SerieNF, SubSerieNF;
    QDate DataLcto;
    double ValorContabil = 0;
    QString EmitenteNF = QStringLiteral("T");
    QString CdModelo, ChaveNFe;
};

class TnRukServicosDocumentoFiscal {
public:
    // The stored document with these identifying fields (empty series and subseries match empty or
    // null ones); its key is 0 when there is none. Company 0: any company.
    static TDocumentoFiscal EncontrarDocumento(int codigoEmpresa, int codigoPessoa, int numeroNF, const QString& especieNF,
                                               const QString& serieNF, const QString& subSerieNF);
    static TDocumentoFiscal LerDocumento(qint64 codigoDocumentoFiscal);
    // Stores a new document, its key drawn from GEN_CODIGODOCUMENTOFISCAL when 0; gives the key.
    static qint64 SalvarDocumentoFiscal(TDocumentoFiscal& documento);
    // Stores the changed document; an unknown key raises.
    static void AtualizarDocumentoFiscal(const TDocumentoFiscal& documento);
    // The link of an asset to a document (RUKBEMDOCUMENTOFISCAL) of the kind (0 purchase, 1 sale,
    // 2 loss, 3 transfer). Unlinking keeps the document and its additional values.
    static void VincularDocumentoBem(qint64 codigoBem, qint64 codigoDocumentoFiscal, int tipoDocumento = 0);
    static void DesvincularDocumentoBem(qint64 codigoBem, qint64 codigoDocumentoFiscal);
    // Links the document of the company's fiscal entry to the asset as its purchase document
    // (TIPODOCUMENTO 0). The document is the suite's LCTODOCUMENTOFISCAL row of the entry's issuer,
    // number and date, created from the entry when missing. A link that exists already raises the
    // database's key violation (EDatabaseError::ChaveDuplicada); an unknown entry raises.
    static void CadastrarDocumentoFiscalPelaChave(int codigoEmpresa, qint64 codigoBem, qint64 chaveLctoFisEnt);
};

// Row-insert objects: one setter per column, then ExecSQL inserts the row on the session's
// connection and gives its key (drawn from the generator when not set). A zero date or code is
// stored as empty.
class InsertRukBem {
public:
    InsertRukBem& SetCodigoBem(qint64 v) { return set("CODIGOBEM", v); }
    InsertRukBem& SetCodigoEmpresa(int v) { return set("CODIGOEMPRESA", v); }
    InsertRukBem& SetNumeroBem(qint64 v) { return set("NUMEROBEM", v); }
    InsertRukBem& SetAdicao(int v) {
        m_adicao = v;
        return *this;
    }
    InsertRukBem& SetDataAquisicao(const QDate& v) { return set("DATAAQUISICAO", v); }
    InsertRukBem& SetTipoPatrimonio(int v) { return set("TIPOPATRIMONIO", v); }
    InsertRukBem& SetDataIncorporacao(const QDate& v) { return set("DATAINCORPORACAO", v); }
    InsertRukBem& SetQuantidade(double v) {
        m_quantidade = v;
        return *this;
    }
    InsertRukBem& SetValor(double v) {
        m_valor = v;
        return *this;
    }
    InsertRukBem& SetCodigoGrupo(int v) { return set("CODIGOGRUPO", v); }
    InsertRukBem& SetChaveLctoFisEnt(qint64 v) { return set("CHAVELCTOFISENT", v); }
    InsertRukBem& SetNumeroChapeira(const QString& v) { return set("NUMEROCHAPEIRA", v); }
    InsertRukBem& SetDataGarantia(const QDate& v) { return set("DATAGARANTIA", v); }
    InsertRukBem& SetTipoLancamentoContabil(int v) { return set("TIPOLANCAMENTOCONTABIL", v); }
    InsertRukBem& SetDescrisao(const QString& v) { return set("DESCRISAO", v); }
    InsertRukBem& SetSituacao(int v) {
        m_situacao = v;
        return *this;
    }
    InsertRukBem& SetDataSituacao(const QDate& v) { return set("DATASITUACAO", v); }
    InsertRukBem& SetBemAglutinado(bool v) {
        m_aglutinado = v;
        return *this;
    }
    InsertRukBem& SetDataFinalDeprFiscal(const QDate& v) { return set("DATAFINALDEPRFISCAL", v); }
    InsertRukBem& SetDataFinalDeprSocietaria(const QDate& v) { return set("DATAFINALDEPRSOCIETARIA", v); }
    qint64 ExecSQL();

private:
    InsertRukBem& set(const char* coluna, const QVariant& v);
    QList<QPair<QString, QVariant>> m_valores;
    int m_adicao = 0;
    double m_quantidade = 0, m_valor = 0;
    int m_situacao = SituacoesBem::Ativo;
    bool m_aglutinado = false;
};

class InsertRukBemContaContabil {
public:
    InsertRukBemContaContabil& SetCodigoBemContaContabil(qint64 v) { return set("CODIGOBEMCONTACONTABIL", v); }
    InsertRukBemContaContabil& SetCodigoOrigem(qint64 v) { return set("CODIGOORIGEM", v); }
    InsertRukBemContaContabil& SetCodigoEmpresa(int v) { return set("CODIGOEMPRESA", v); }
    InsertRukBemContaContabil& SetCodigoBem(qint64 v) { return set("CODIGOBEM", v); }
    InsertRukBemContaContabil& SetCodigoEstab(int v) { return set("CODIGOESTAB", v); }
    InsertRukBemContaContabil& SetContaCtb(qint64 v) { return set("CONTACTB", v); }
    InsertRukBemContaContabil& SetCodigoCentroCusto(qint64 v) { return set("CODIGOCENTROCUSTO", v); }
    InsertRukBemContaContabil& SetCodigoLocalFisico(qint64 v) { return set("CODIGOLOCALFISICO", v); }
    InsertRukBemContaContabil& SetDataInicial(const QDate& v) { return set("DATAINICIAL", v); }
    InsertRukBemContaContabil& SetDataFinal(const QDate& v) { return set("DATAFINAL", v); }
    InsertRukBemContaContabil& SetQuantidade(double v) {
        m_quantidade = v;
        return *this;
    }
    InsertRukBemContaContabil& SetValor(double v) {
        m_valor = v;
        return *this;
    }
    InsertRukBemContaContabil& SetValorSocietario(double v) {
        m_valorSocietario = v;
        m_temSocietario = true;
        return *this;
    }
    qint64 ExecSQL();

private:
    InsertRukBemContaContabil& set(const char* coluna, const QVariant& v);
    QList<QPair<QString, QVariant>> m_valores;
    double m_quantidade = 0, m_valor = 0, m_valorSocietario = 0;
    bool m_temSocietario = false;
};

// RUKCFGBEM: codes and dates of zero are stored as empty; the amounts, rates, life and productions
// as given once set (unset, the column keeps its default). GetCODIGOCFGBEM gives the key written.
class InsertRukCFGBem {
public:
    InsertRukCFGBem& SetCodigoCfgBem(qint64 v) { return opcional("CODIGOCFGBEM", QVariant::fromValue<qlonglong>(v)); }
    InsertRukCFGBem& SetCodigoEmpresa(int v) { return fixo("CODIGOEMPRESA", v); }
    InsertRukCFGBem& SetCodigoBem(qint64 v) { return fixo("CODIGOBEM", QVariant::fromValue<qlonglong>(v)); }
    InsertRukCFGBem& SetTipoDepreciacao(int v) { return fixo("TIPODEPRECIACAO", v); }
    InsertRukCFGBem& SetTipoConfiguracao(int v) { return fixo("TIPOCONFIGURACAO", v); }
    InsertRukCFGBem& SetDataInicial(const QDate& v) { return opcional("DATAINICIAL", v); }
    InsertRukCFGBem& SetDataFinal(const QDate& v) { return opcional("DATAFINAL", v); }
    InsertRukCFGBem& SetValorSocietario(double v) { return fixo("VALORSOCIETARIO", v); }
    InsertRukCFGBem& SetValorResidual(double v) { return fixo("VALORRESIDUAL", v); }
    InsertRukCFGBem& SetPercentualEncargo(double v) { return fixo("PERCENTUALENCARGO", v); }
    InsertRukCFGBem& SetVidaUtil(int v) { return fixo("VIDAUTIL", v); }
    InsertRukCFGBem& SetUnidadeMedida(const QString& v) { return fixo("UNIDADEMEDIDA", v); }
    InsertRukCFGBem& SetProducaoMensalUnidades(double v) { return fixo("PRODUCAOMENSALUNIDADES", v); }
    InsertRukCFGBem& SetProducaoTotalUnidades(double v) { return fixo("PRODUCAOTOTALUNIDADES", v); }
    InsertRukCFGBem& SetEncargoAcumulado(double v) { return fixo("ENCARGOACUMULADO", v); }
    InsertRukCFGBem& SetContaCtbEncargo(qint64 v) { return opcional("CONTACTBENCARGO", QVariant::fromValue<qlonglong>(v)); }
    qint64 ExecSQL();
    qint64 GetCODIGOCFGBEM() const { return m_codigo; }

private:
    InsertRukCFGBem& opcional(const char* coluna, const QVariant& v);
    InsertRukCFGBem& fixo(const char* coluna, const QVariant& v);
    QList<QPair<QString, QVariant>> m_opcionais, m_fixos;
    qint64 m_codigo = 0;
};

// RUKENCCONTACONTABIL: one charge row the charge calculation does not write itself, such as an
// opening balance (TIPOENCARGO 6) or a copy made by a split.
class InsertRukEncContaContabil {
public:
    InsertRukEncContaContabil& SetCodigoEncContaContabil(qint64 v) { return set("CODIGOENCCONTACONTABIL", QVariant::fromValue<qlonglong>(v)); }
    InsertRukEncContaContabil& SetCodigoBem(qint64 v) { return set("CODIGOBEM", QVariant::fromValue<qlonglong>(v)); }
    InsertRukEncContaContabil& SetCodigoEmpresa(int v) { return set("CODIGOEMPRESA", v); }
    InsertRukEncContaContabil& SetCodigoEstab(int v) { return set("CODIGOESTAB", v); }
    InsertRukEncContaContabil& SetContaCtb(qint64 v) { return set("CONTACTB", QVariant::fromValue<qlonglong>(v)); }
    InsertRukEncContaContabil& SetCodigoCentroCusto(qint64 v) { return set("CODIGOCENTROCUSTO", QVariant::fromValue<qlonglong>(v)); }
    InsertRukEncContaContabil& SetCodigoLocalFisico(qint64 v) { return set("CODIGOLOCALFISICO", QVariant::fromValue<qlonglong>(v)); }
    InsertRukEncContaContabil& SetDataInicial(const QDate& v) { return set("DATAINICIAL", v); }
    InsertRukEncContaContabil& SetDataFinal(const QDate& v) { return set("DATAFINAL", v); }
    InsertRukEncContaContabil& SetValor(double v) {
        m_valor = v;
        return *this;
    }
    InsertRukEncContaContabil& SetTipoEncargo(int v) {
        m_tipoEncargo = v;
        return *this;
    }
    InsertRukEncContaContabil& SetTipoDepreciacao(int v) {
        m_tipoDepreciacao = v;
        return *this;
    }
    InsertRukEncContaContabil& SetTipoConfiguracao(int v) {
        m_tipoConfiguracao = v;
        return *this;
    }
    qint64 ExecSQL();

private:
    InsertRukEncContaContabil& set(const char* coluna, const QVariant& v);
    QList<QPair<QString, QVariant>> m_valores;
    double m_valor = 0;
    int m_tipoEncargo = 1, m_tipoDepreciacao = 1, m_tipoConfiguracao = 1;
};

// RUKCFGDACON: one credit rule, keyed by asset and SEQ (no generator). Zero dates are stored as
// empty; columns never set keep their defaults.
class InsertRukCFGDACON {
public:
    InsertRukCFGDACON& SetCodigoBem(qint64 v) { return set("CODIGOBEM", QVariant::fromValue<qlonglong>(v)); }
    InsertRukCFGDACON& SetSeq(int v) { return set("SEQ", v); }
    InsertRukCFGDACON& SetTipoDaconCredito(int v) { return set("TIPODACONCREDITO", v); }
    InsertRukCFGDACON& SetDataInicial(const QDate& v) { return set("DATAINICIAL", v.isValid() ? QVariant(v) : QVariant()); }
    InsertRukCFGDACON& SetDataFinal(const QDate& v) { return set("DATAFINAL", v.isValid() ? QVariant(v) : QVariant()); }
    InsertRukCFGDACON& SetValorOperacao(double v) { return set("VALOROPERACAO", v); }
    InsertRukCFGDACON& SetBaseCalculo(double v) { return set("BASECALCULO", v); }
    InsertRukCFGDACON& SetTipoApuracao(int v) { return set("TIPOAPURACAO", v); }
    InsertRukCFGDACON& SetIdentificacaoBem(int v) { return set("IDENTIFICACAOBEM", v); }
    InsertRukCFGDACON& SetOrigemBem(int v) { return set("ORIGEMBEM", v); }
    InsertRukCFGDACON& SetUtilizacaoBem(int v) { return set("UTILIZACAOBEM", v); }
    InsertRukCFGDACON& SetCdSituaTributPis(int v) { return set("CDSITUATRIBUTPIS", v); }
    InsertRukCFGDACON& SetCdSituaTributCofins(int v) { return set("CDSITUATRIBUTCOFINS", v); }
    InsertRukCFGDACON& SetDataFinalAproveitamento(const QDate& v) {
        return set("DATAFINALAPROVEITAMENTO", v.isValid() ? QVariant(v) : QVariant());
    }
    void ExecSQL();

private:
    InsertRukCFGDACON& set(const char* coluna, const QVariant& v);
    QList<QPair<QString, QVariant>> m_valores;
};

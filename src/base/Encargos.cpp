#include "base/Encargos.h"
#include "base/RukServicos.h"

TConfiguracaoFiscal::TConfiguracaoFiscal(qint64 codigoCfgBem, qint64 codigoBem, double percentualEncargo, const QDate& dataInicial,
                                         const QDate& dataFinal, qint64 contaCtbEncargo, double encargoAcumulado) {
    CodigoCfgBem = codigoCfgBem;
    CodigoBem = codigoBem;
    TipoDepreciacao = 1;
    PercentualEncargo = percentualEncargo;
    DataInicial = dataInicial;
    DataFinal = dataFinal;
    ContaCtbEncargo = contaCtbEncargo;
    EncargoAcumulado = encargoAcumulado;
}
double TConfiguracaoFiscal::EncargoMes(int, double, const QDate&) const { return 0; }

TConfiguracaoLinhaReta::TConfiguracaoLinhaReta(qint64 codigoCfgBem, qint64 codigoBem, int vidaUtil, const QDate& dataInicial,
                                               const QDate& dataFinal, double valorSocietario, qint64 contaCtbEncargo,
                                               double valorResidual, double encargoAcumulado, int tipoConfiguracao) {
    CodigoCfgBem = codigoCfgBem;
    CodigoBem = codigoBem;
    TipoDepreciacao = 2;
    VidaUtil = vidaUtil;
    DataInicial = dataInicial;
    DataFinal = dataFinal;
    ValorSocietario = valorSocietario;
    ContaCtbEncargo = contaCtbEncargo;
    ValorResidual = valorResidual;
    EncargoAcumulado = encargoAcumulado;
    TipoConfiguracao = tipoConfiguracao;
}
double TConfiguracaoLinhaReta::EncargoMes(int, double, const QDate&) const { return 0; }

namespace {
template <class C>
void saldos(C& c, int tipo, qint64 codigoCfgBem, qint64 codigoBem, int vidaUtil, const QDate& dataInicial, const QDate& dataFinal,
            const QDate& dataAquisicao, double valorSocietario, qint64 contaCtbEncargo, double valorResidual,
            double encargoAcumulado, int tipoConfiguracao) {
    c.CodigoCfgBem = codigoCfgBem;
    c.CodigoBem = codigoBem;
    c.TipoDepreciacao = tipo;
    c.VidaUtil = vidaUtil;
    c.DataInicial = dataInicial;
    c.DataFinal = dataFinal;
    c.DataAquisicao = dataAquisicao;
    c.ValorSocietario = valorSocietario;
    c.ContaCtbEncargo = contaCtbEncargo;
    c.ValorResidual = valorResidual;
    c.EncargoAcumulado = encargoAcumulado;
    c.TipoConfiguracao = tipoConfiguracao;
}
}  // namespace

TConfiguracaoSaldoCrescente::TConfiguracaoSaldoCrescente(qint64 codigoCfgBem, qint64 codigoBem, int vidaUtil, const QDate& dataInicial,
                                                         const QDate& dataFinal, const QDate& dataAquisicao, double valorSocietario,
                                                         qint64 contaCtbEncargo, double valorResidual, double encargoAcumulado,
                                                         int tipoConfiguracao) {
    saldos(*this, 5, codigoCfgBem, codigoBem, vidaUtil, dataInicial, dataFinal, dataAquisicao, valorSocietario, contaCtbEncargo,
           valorResidual, encargoAcumulado, tipoConfiguracao);
}
double TConfiguracaoSaldoCrescente::EncargoMes(int, double, const QDate&) const { return 0; }

TConfiguracaoSaldoDecrescente::TConfiguracaoSaldoDecrescente(qint64 codigoCfgBem, qint64 codigoBem, int vidaUtil,
                                                             const QDate& dataInicial, const QDate& dataFinal,
                                                             const QDate& dataAquisicao, double valorSocietario,
                                                             qint64 contaCtbEncargo, double valorResidual,
                                                             double encargoAcumulado, int tipoConfiguracao) {
    saldos(*this, 3, codigoCfgBem, codigoBem, vidaUtil, dataInicial, dataFinal, dataAquisicao, valorSocietario, contaCtbEncargo,
           valorResidual, encargoAcumulado, tipoConfiguracao);
}
double TConfiguracaoSaldoDecrescente::EncargoMes(int, double, const QDate&) const { return 0; }

TConfiguracaoUnidadeProduzida::TConfiguracaoUnidadeProduzida(qint64 codigoCfgBem, qint64 codigoBem, double producaoTotalUnidades,
                                                             double producaoMensalUnidades, const QDate& dataInicial,
                                                             const QDate& dataFinal, double valorSocietario,
                                                             qint64 contaCtbEncargo, const QMap<QDate, double>& unidades,
                                                             double valorResidual, double encargoAcumulado, int tipoConfiguracao) {
    CodigoCfgBem = codigoCfgBem;
    CodigoBem = codigoBem;
    TipoDepreciacao = 4;
    ProducaoTotalUnidades = producaoTotalUnidades;
    ProducaoMensalUnidades = producaoMensalUnidades;
    DataInicial = dataInicial;
    DataFinal = dataFinal;
    ValorSocietario = valorSocietario;
    ContaCtbEncargo = contaCtbEncargo;
    UnidadesProduzidas = unidades;
    ValorResidual = valorResidual;
    EncargoAcumulado = encargoAcumulado;
    TipoConfiguracao = tipoConfiguracao;
}
double TConfiguracaoUnidadeProduzida::EncargoMes(int, double, const QDate&) const { return 0; }

// Placeholders until the charge calculation lands.
IBemPtr TnRukRepositorioBem::BemPeloCodigo(qint64) { return nullptr; }
double TnRukServicos::PegarEncargoAcumuladoParaConfiguracao(const TConfiguracao&, const QDate&) { return 0; }
void TnRukServicos::AtualizarDataFinalCFGs(qint64) {}
void TnRukServicos::AtualizarValorSocietarioAlocacoes(qint64, double) {}
void TnRukServicos::AtualizarTotalmenteDepreciados(int, const QDate&) {}

#include "legacy/movements/EncargoAteData.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "legacy/charges/ConfiguracaoPatrimonio.h"
#include "process/DMPower.h"
#include "registry/Registry.h"

#include <algorithm>
#include <cmath>

namespace EncargoAteData {

namespace {

// An account without a charge type takes charges, as the monthly computation reads it; a missing
// limit reads as 100 %.
const QString kSql = QStringLiteral(
    "select P.CODIGOPATRIMONIOOBJCTB ,P.CONTACTB ,P.VALORPATRIMONIO ,P.QUANTIDADE ,P.PERCENTENCARGO ,P.VALORENCARGOACUM ,P.DATALCTORUK "
    ",coalesce(PE.LIMITEENCARGO, 100) LIMITEENCARGO from PATRIMONIOOBJCTB P join PLANOESPEC PE on P.CODIGOEMPRESA = PE.CODIGOEMPRESA and "
    "P.CONTACTB = PE.CONTACTB where P.CODIGOEMPRESA = :pCodigoEmpresa and P.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and "
    "coalesce(PE.TIPOENCARGO, 0) <> 1 ");

double CalcularParcial(double valor, double taxa, int dias) { return RoundValor(valor * taxa / 100.0 / 12.0 / 30.0 * std::min(dias, 30), 2); }

QString txt(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

double Calcular(Connection& c, int codigoEmpresa, qint64 item, const QDate& data, double valor, Corte corte) {
    auto ds = c.ExecutarSQL(kSql,
                            {{QStringLiteral("pCodigoEmpresa"), codigoEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), ValorGrande(item)}});
    if (ds->Eof() || !data.isValid())
        return 0;
    const QDate entrada = ds->Value(6).toDate();
    const double acumulado = ds->Value(5).toDouble();
    const double taxa = ds->Value(4).toDouble();
    if (!entrada.isValid() || entrada >= data)
        return 0;
    if (RoundValor(valor, 2) <= 0 || RoundValor(valor - acumulado, 2) <= 0)
        return 0;

    // Entered earlier in the month of the write-off: its own days.
    if (corte == Corte::Baixa && entrada.year() == data.year() && entrada.month() == data.month())
        return CalcularParcial(valor, taxa, data.day() - entrada.day() + 1);

    auto* dm = qobject_cast<TnDMPowerParam*>(CriarDM(QStringLiteral("TnRukDPApurarEncObjRuk")));
    if (!dm)
        throw nException(QStringLiteral("TnRukDPApurarEncObjRuk não disponível."));
    // Every item is set below, so nothing remembered can leak in (and nothing is deleted for it).
    auto set = [dm](const char* alias, const QString& v) { dm->Param(QString::fromLatin1(alias)).SetAsString(v); };
    set("pIndividual", QStringLiteral("1"));
    set("pGravarEncargo", QStringLiteral("0"));
    dm->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(codigoEmpresa);

    // Earlier fiscal years are in VALORENCARGOACUM already.
    QDate inicio = entrada;
    const QDate exercicio = ConfiguracaoPatrimonio::Ler(codigoEmpresa).inicioExercicio;
    if (exercicio.isValid() && exercicio > inicio)
        inicio = exercicio;
    const QDate fim = corte == Corte::Baixa ? data : data.addDays(-1);

    double total = 0;
    for (QDate mes = InicioDoMes(inicio); mes <= fim; mes = mes.addMonths(1)) {
        const QDate primeiro = std::max(mes, inicio);
        const QDate ultimo = FimDoMes(mes);
        set("pDataInicial", txt(primeiro));
        set("pDataFinal", txt(ultimo));
        dm->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(item);
        dm->Param(QStringLiteral("pContaCtb")).SetAsInteger(ds->Value(1).toLongLong());
        dm->Param(QStringLiteral("pValorPatrimonio")).SetAsFloat(valor);
        dm->Param(QStringLiteral("pQuantidade")).SetAsInteger(ds->Value(3).toLongLong());
        dm->Param(QStringLiteral("pValorEncargoAcum")).SetAsFloat(acumulado);
        dm->Param(QStringLiteral("pPercentEncargo")).SetAsFloat(taxa);
        dm->Param(QStringLiteral("pDataAquisicao")).SetAsDate(entrada);
        set("pValorBaixaTotal", QStringLiteral("0"));
        // The months already summed count against the cap of the next.
        dm->Param(QStringLiteral("pValorEncargoTotal")).SetAsFloat(total);
        set("pQuantidadeBaixas", QStringLiteral("0"));
        dm->Param(QStringLiteral("pLimiteEncargo")).SetAsFloat(ds->Value(7).toDouble());
        dm->Executar();
        auto* encargos = dm->DataSetAs<TnClientDataSet>(QStringLiteral("cdsEncargo"));
        if (!encargos)
            throw nException(QStringLiteral("cdsEncargo não disponível."));
        double mesEncargo = 0;
        for (encargos->First(); !encargos->Eof(); encargos->Next())
            mesEncargo += encargos->FieldByName(QStringLiteral("Encargo")).AsFloat();
        if (ultimo > data) {
            // the month of the movement: its days up to the date
            mesEncargo = corte == Corte::Baixa ? RoundValor(data.day() / double(std::max(30, ultimo.day())) * mesEncargo, 2)
                                               : Dividir(data.day(), ultimo.day()) * mesEncargo;
        }
        total += mesEncargo;
    }
    return RoundValor(total, 2);
}

}  // namespace EncargoAteData

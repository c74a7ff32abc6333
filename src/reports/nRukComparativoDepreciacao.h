#pragma once
// The depreciation comparison's parts, each with one job: the parameters, the factory, the builder
// of the result's structure (fields, labels, formats, the columns the chosen comparison shows) and the
// processor that fills it from the charge listing per asset and view.
#include "data/Currency.h"

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class TnClientDataSet;
class TnGerentecxGrid;

enum class TnFormaDepreciacao : quint8 {
    tpTodas = 0,
    tpFiscal = 1,
    tpSocietaria = 2,
    tpValorJusto = 3,
    tpComparativoResidual = 4,
    tpComparativoFiscalSocietario = 5,
    tpComparativoFiscalValorJusto = 6,
    tpComparativoSocietarioValorJusto = 7,
};

struct TnParametroConf {
    QString CodigoEmpresa;
    QString CodigoEstab;
    QDate PeriodoInicial;  // first day of its month
    QDate PeriodoFinal;  // last day of its month
    TnFormaDepreciacao FormaDepreciacao = TnFormaDepreciacao::tpTodas;
    QString ContaContabil;
    QString NumeroBem;
};

using TAtualizaProgresso = std::function<void(const QString& _ATexto)>;

class IDataSetDados {
public:
    virtual ~IDataSetDados() = default;
    virtual IDataSetDados& Inicializar(const TnParametroConf& parametros) = 0;
    virtual void ConfigurarDataSet(TnClientDataSet& ds) = 0;
};

class IGerarComparativoDepreciacao {
public:
    virtual ~IGerarComparativoDepreciacao() = default;
    virtual IGerarComparativoDepreciacao& Inicializar(const TnParametroConf& parametros) = 0;
    virtual IGerarComparativoDepreciacao& AtualizaProgresso(TAtualizaProgresso progresso) = 0;
    virtual void Executar(TnClientDataSet& ds) = 0;
};

class IComparativoDepreciacaoFactory {
public:
    virtual ~IComparativoDepreciacaoFactory() = default;
    virtual std::shared_ptr<IGerarComparativoDepreciacao> GerarComparativoDepreciacao(const TnParametroConf& parametros) = 0;
    virtual std::shared_ptr<IDataSetDados> DataSetDados(const TnParametroConf& parametros) = 0;
};

class TnRukComparativoDepreciacaoFactory : public IComparativoDepreciacaoFactory {
public:
    static std::shared_ptr<IComparativoDepreciacaoFactory> New();
    std::shared_ptr<IGerarComparativoDepreciacao> GerarComparativoDepreciacao(const TnParametroConf& parametros) override;
    std::shared_ptr<IDataSetDados> DataSetDados(const TnParametroConf& parametros) override;
};
std::shared_ptr<IComparativoDepreciacaoFactory> Factory();

class TnRukComparativoDepreciacaoDataSetDados : public IDataSetDados {
public:
    IDataSetDados& Inicializar(const TnParametroConf& parametros) override;
    void ConfigurarDataSet(TnClientDataSet& ds) override;
    // The bands of the grid over the result, in their order, each holding the fields of its view.
    static void ConfigurarBandas(TnGerentecxGrid& gerente);
    // Whether a field is shown for the chosen comparison (identification fields always are).
    static bool Visivel(const QString& campo, TnFormaDepreciacao forma);

private:
    void Configurar();
    void ConfigurarDisplayLabel();
    void ConfigurarVisible();
    void ConfigurarDisplayText();
    TnClientDataSet* cdsDados = nullptr;
    TnParametroConf FParam;
};

class TnRukComparativoDepreciacaoProcessarDados : public IGerarComparativoDepreciacao {
public:
    IGerarComparativoDepreciacao& Inicializar(const TnParametroConf& parametros) override;
    IGerarComparativoDepreciacao& AtualizaProgresso(TAtualizaProgresso progresso) override;
    void Executar(TnClientDataSet& ds) override;

private:
    void ProcessarDados(TnClientDataSet& ds);
    TAtualizaProgresso FAtualizaProgresso;
    TnParametroConf FParam;
};

// The charge listing of the comparison: per asset and place (establishment, ledger account) held at
// the final period's end or charged within the periods, its value and accumulated charges at that end in
// each view, read as the ledger by account reads them (value held, charges signed by their type).
class TnRukServicosEncargo {
public:
    static std::unique_ptr<TnClientDataSet> ListarEncargoComparativoDepreciacao(const QString& codigoEmpresa, const QString& codigoEstab,
                                                                                const QString& contaContabil, const QDate& periodoInicial,
                                                                                const QDate& periodoFinal, const QString& numeroBem);
};

#pragma once
// "Integração Anual Ostrel": the month-by-month depreciation charges of a company's active
// establishments, summed per establishment, debit account and cost centre, in the client firm's
// text file. Offered only while the client integration is active; writes nothing to the database.
#include "process/DMPower.h"
#include "process/GeneratorFile.h"

#include <QDate>
#include <memory>
#include <vector>

class TnRukServicoContabilizacaoOstrel;

struct TLancamentoAnual {
    int Estabelecimento = 0;
    qint64 ContaContabil = 0;
    qint64 CentroCusto = 0;
    QDate Data;
    double Valor = 0;
};

// The file writer: the records of one establishment and month at a time.
class TnRukGeneratorFileIntegracaoOstrel : public TGeneratorFile {
public:
    TnRukGeneratorFileIntegracaoOstrel();
    ~TnRukGeneratorFileIntegracaoOstrel() override;

    void SetCodigoEstab(int estab);
    void SetPeriodo(const QDate& periodo);
    int FCodigoEmpresa = 0;
    QString FContasSocietarias, FContasFiscais;

    // The entries of the current establishment and month (made on the first record's request).
    const std::vector<TLancamentoAnual>& Lancamentos() const { return FLancamentos; }

private:
    void GerarLancamentosPeriodo();
    bool GetContabilizaItem();

    int FCodigoEstab = 0;
    QDate FPeriodo;
    int FIndiceLancamento = -1;
    bool FGerados = false;
    std::unique_ptr<TnRukServicoContabilizacaoOstrel> FContabilizacao;
    std::vector<TLancamentoAnual> FLancamentos;
    bool FContabilizaItem = false;
    int FOldEmpresa = 0;
};

class TnRukDPIntegracaoAnualOstrel : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPIntegracaoAnualOstrel(QObject* owner = nullptr);
    ~TnRukDPIntegracaoAnualOstrel() override;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void ValidarDado() override;
    void Executar() override;

    TnRukGeneratorFileIntegracaoOstrel& Gerador() { return *FGenerator; }

private:
    void ProcessarArquivo();
    std::unique_ptr<TnRukGeneratorFileIntegracaoOstrel> FGenerator;
};

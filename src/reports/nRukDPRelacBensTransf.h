#pragma once
// "Relação de Bens Transferidos": the assets transferred in a period, seen through one kind of
// allocation (the variant's column). Two data sets for the printed layout: the asset rows
// (nClientDataSet, one per purchase document) and the transfer rows (nClientDataSetReg, one per
// transferred allocation, plus the total row). Only reads.
#include "process/DMPower.h"

#include <QDate>
#include <memory>

class TnClientDataSet;
class SQLDataSet;

// Row kinds of the transfer data set (TIPOREGISTRO).
namespace TipoRegistroBensTransf {
constexpr int Transferencia = 0;
constexpr int Total = 1;
constexpr int Bem = -1;  // every row of the asset data set
}  // namespace TipoRegistroBensTransf

class TnRukDPRelacBensTransf : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    explicit TnRukDPRelacBensTransf(QObject* owner = nullptr);
    ~TnRukDPRelacBensTransf() override;

    void ValidarDado() override;
    void Executar() override;

    // The variant's allocation; the base names none and refuses to run by itself.
    virtual QString GetCampoCodigoLocal();
    virtual QString GetTabelaTransf();
    virtual QString GetTabelaAlocacao();
    virtual QString GetCampoChave();

    // The statement for the validated parameters (values are bound).
    QString GetSQLTransf();

    TnClientDataSet& cdsBens() const { return *m_cds; }
    TnClientDataSet& cdsReg() const { return *m_reg; }

protected:
    // The variants' parameter items, in the screen's order.
    void CriarParametros(const QString& caption, const QString& dicionarioLocal);
    void CriarAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const QString& caption);

private:
    struct Colunas;
    std::unique_ptr<SQLDataSet> GerarDados();
    void ZerarTotal();
    void AssociarFields(const SQLDataSet& dados);
    bool EhNovoBem(const SQLDataSet& dados) const;
    void InserirBem(const SQLDataSet& dados);
    void InserirDetalheBem(const SQLDataSet& dados);
    void SomarTotalBens(const SQLDataSet& dados);
    void TotalizarBens();

    TnClientDataSet* m_cds = nullptr;
    TnClientDataSet* m_reg = nullptr;
    std::unique_ptr<Colunas> m_col;

    int FCodigoEmpresa = 0;
    QDate FDataInicial, FDataFinal;
    QString FFiltroEstab;
    QString FFiltroConta;
    double FOldCodBem = -1;
    struct {
        double quantidade = 0;
        double valor = 0;
    } FTotalBem;
};

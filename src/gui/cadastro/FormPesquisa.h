#pragma once
// The lookup form: a modal grid over a module's data set with incremental search; OK gives the
// key values of the chosen row. A classified chart (TnFrmConGridPlanos) shows its classification
// indented by level and its synthetic rows in bold. A module with status fields
// (TnFrmConGridInativo) offers every row, or only the inactive ones when a rule asks it to.
#include "dm/DMClientDataSet.h"
#include "forms/FormModels.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class TnGradeDados;

class TnFormPesquisa : public QDialog {
    Q_OBJECT
public:
    // `chaves`: the fields whose values OK returns; `filtro`: a condition of the filter language.
    // `depoisCriarFiltro`: the rule's hook on the inactive-row form (modules with status fields).
    TnFormPesquisa(TnDMClientDataSet& modulo, const QStringList& chaves, const QString& filtro, QWidget* parent,
                   const std::function<void(TnFrmConGridInativo&)>& depoisCriarFiltro = {});
    QVariantList valoresChave() const { return m_valores; }
    TnGradeDados* grade() const { return m_grade; }
    QLineEdit* pesquisa() const { return m_pesquisa; }
    // The form of the inactive-row filter; nullptr when the module has no status fields.
    TnFrmConGridInativo* formInativos() const { return m_inativos; }

    // The classification field of a chart ("CLASSIFICACAO…") and whether a row is synthetic (its
    // listed label starts with "Sint").
    static TnField* campoClassificacao(const TnClientDataSet& ds);
    static bool linhaSintetica(const TnClientDataSet& ds);

    void accept() override;

private:
    TnDMClientDataSet& m_modulo;
    QStringList m_chaves;
    QVariantList m_valores;
    TnGradeDados* m_grade;
    QLineEdit* m_pesquisa;
    TnFrmConGridInativo* m_inativos = nullptr;
};

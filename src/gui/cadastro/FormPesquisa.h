#pragma once
// The lookup form: a modal grid over a module's data set with incremental search; OK gives the
// key values of the chosen row. A classified chart (TnFrmConGridPlanos) shows its classification
// indented by level and its synthetic rows in bold.
#include "dm/DMClientDataSet.h"

#include <QDialog>

class QLineEdit;
class TnGradeDados;

class TnFormPesquisa : public QDialog {
    Q_OBJECT
public:
    // `chaves`: the fields whose values OK returns; `filtro`: a condition of the filter language.
    TnFormPesquisa(TnDMClientDataSet& modulo, const QStringList& chaves, const QString& filtro, QWidget* parent);
    QVariantList valoresChave() const { return m_valores; }
    TnGradeDados* grade() const { return m_grade; }
    QLineEdit* pesquisa() const { return m_pesquisa; }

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
};

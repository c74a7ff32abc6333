#pragma once
// Registers of what belongs to one item row of the older model (PATRIMONIOOBJCTB): the form shows
// the item's header above the rows, and the rows may not be dated before the item was registered.
#include "dm/DMClientDataSet.h"

#include <QDate>

class TnRukDMObjetoCabecalho : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMObjetoCabecalho(QObject* owner = nullptr);

    void DepoisConfigurar(TnFrmVisual* form) override;

    // "Item 12 - 3/0 - Description" for the current row's CODIGOEMPRESA and CODIGOPATRIMONIOOBJCTB;
    // empty when the row names no stored item.
    QString TextoCabecalho() const;
    // Whether the item row exists in the company (a database without the older model's tables has none).
    static bool ExisteObjeto(int codigoEmpresa, qint64 codigoItem);
    // False when `data` precedes the item row's registration date (DATALCTORUK); an unknown item or
    // an empty date passes.
    static bool VerificarDataObjeto(int codigoEmpresa, qint64 codigoItem, const QDate& data);

private:
    void atualizarCabecalho();
    QPointer<TnFrmVisual> m_form;
};

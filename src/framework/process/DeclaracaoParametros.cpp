/*
 * Turns a table of parameter declarations into items of a parameter set, then applies their
 * defaults once all exist.
 */
#include "process/DeclaracaoParametros.h"

namespace {

QString texto(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

}  // namespace

void DeclararParametros(TnkxPowerParam& p, std::initializer_list<DeclaracaoParametro> itens) {
    int posicao = 0;
    for (const DeclaracaoParametro& d : itens) {
        TnkxParamItem& item = p.Add(QString::fromLatin1(d.alias), texto(d.caption));
        // An explicit position restarts the count: items declared with -1, -1, 10, -1 get 0, 1,
        // 10, 11.
        if (d.posicao >= 0)
            posicao = d.posicao;
        item.posicao = posicao++;
        item.dicionario = texto(d.dicionario);
        item.controle = d.controle;
        item.requerido = d.requerido;
        item.selecaoMultipla = d.multipla;
        item.padrao = texto(d.padrao);
        item.nomeValor = texto(d.nomeValor);
        item.hint = texto(d.hint);
        item.expressaoHabilitado = texto(d.habilitado);
        item.expressaoRequerido = texto(d.requeridoSe);
    }
    p.AplicarPadroes();
}

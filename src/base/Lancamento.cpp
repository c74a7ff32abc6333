#include "base/Lancamento.h"

#include "core/Exceptions.h"
#include "core/Valores.h"

#include <cmath>

TGrupoLancamento::TGrupoLancamento(Fabrica fabrica) : m_fabrica(std::move(fabrica)) {}

TnRukLancamento& TGrupoLancamento::NovoLancamento() {
    m_itens.push_back(m_fabrica ? m_fabrica() : std::make_unique<TnRukLancamento>());
    TnRukLancamento& l = *m_itens.back();
    l.Numero = ++m_ultimoNumero;
    return l;
}

void TGrupoLancamento::Limpar() {
    m_itens.clear();
    m_ultimoNumero = 0;
}

void TGrupoLancamento::Truncar(int quantidade) {
    if (quantidade < 0)
        quantidade = 0;
    if (std::size_t(quantidade) < m_itens.size())
        m_itens.resize(std::size_t(quantidade));
    m_ultimoNumero = m_itens.empty() ? 0 : m_itens.back()->Numero;
}

qint64 TGrupoLancamento::TotalDebitoCentavos() const {
    qint64 t = 0;
    for (const auto& l : m_itens)
        if (l->ContaDebito != 0)
            t += Centavos(l->Valor);
    return t;
}

qint64 TGrupoLancamento::TotalCreditoCentavos() const {
    qint64 t = 0;
    for (const auto& l : m_itens)
        if (l->ContaCredito != 0)
            t += Centavos(l->Valor);
    return t;
}

void TGrupoLancamento::VerificarDiferenca() const {
    if (PossuiDiferenca())
        throw nException(QStringLiteral("O grupo de lançamentos apresenta diferenças contábeis (débitos %1, créditos %2), gravação cancelada!")
                             .arg(QString::number(double(TotalDebitoCentavos()) / 100, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')),
                                  QString::number(double(TotalCreditoCentavos()) / 100, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))));
}

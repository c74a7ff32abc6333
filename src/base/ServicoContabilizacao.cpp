#include "base/ServicoContabilizacao.h"

#include "core/Sessao.h"
#include "db/Connection.h"

void TnRukServicoContabilizacao::DuplicarLancamentosTabela(int empresa, qint64 contaOrigem, qint64 contaDestino) {
    Connection& c = Sessao::atual().nDMConexao();
    const SqlParams p{{QStringLiteral("pEmpresa"), empresa},
                      {QStringLiteral("pOrigem"), contaOrigem},
                      {QStringLiteral("pDestino"), contaDestino}};
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKTABELACTB (CODIGOEMPRESA, CONTACTB, DESCRISAO) "
                                       "SELECT T.CODIGOEMPRESA, CAST(:pDestino AS BIGINT), T.DESCRISAO FROM RUKTABELACTB T "
                                       "WHERE T.CODIGOEMPRESA = :pEmpresa AND T.CONTACTB = :pOrigem AND NOT EXISTS "
                                       "(SELECT 1 FROM RUKTABELACTB D WHERE D.CODIGOEMPRESA = :pEmpresa AND D.CONTACTB = :pDestino)"),
                        p);
    c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKTABELACTBLCTO WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pDestino"), p);
    c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, CODIGOESTAB, TIPOLANCAMENTO, NATUREZA, "
                                       "CONTACTBLCTO, CODIGOHISTCTB, COMPLHISTCTB, LOTE, REGRAVALORLCTOCTB) "
                                       "SELECT CODIGOEMPRESA, CAST(:pDestino AS BIGINT), SEQ, CODIGOESTAB, TIPOLANCAMENTO, NATUREZA, "
                                       "CONTACTBLCTO, CODIGOHISTCTB, COMPLHISTCTB, LOTE, REGRAVALORLCTOCTB FROM RUKTABELACTBLCTO "
                                       "WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pOrigem"),
                        p);
}

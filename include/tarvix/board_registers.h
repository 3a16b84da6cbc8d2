/* The potentiostat board's registers by ISA offset (a PCI board spaces the
 * same words 4 bytes apart in its window): one map for the board, its
 * drivers and the library. Some offsets are one register written and
 * another read. */
#ifndef TARVIX_BOARD_REGISTERS_H
#define TARVIX_BOARD_REGISTERS_H

#define TVX_REG_BIAS 0        /* bias DAC holding register; read: converter result 0 */
#define TVX_REG_SCAN 2        /* scan DAC holding register */
#define TVX_REG_LATCH 4       /* write: put the holding registers out now */
#define TVX_REG_POS_FEED 6    /* positive-feedback fraction */
#define TVX_REG_SEQ_A 8       /* conversion sequence, steps 1 and 2 */
#define TVX_REG_SEQ_B 10      /* conversion sequence, steps 3 and 4 */
#define TVX_REG_CONTROL 12
#define TVX_REG_CHANNEL 14    /* channel switches, run and manual strobe */
#define TVX_REG_I_OFFSET 16   /* current channel offset DAC */
#define TVX_REG_V_OFFSET 18   /* voltage channel offset DAC */
#define TVX_REG_RANGE 20      /* write: ranges; read: overload flags */
#define TVX_REG_OVERLOAD 20
#define TVX_REG_MODE 22       /* write: mode control; read: status */
#define TVX_REG_STATUS 22
#define TVX_REG_TIMER 24
#define TVX_REG_DDS 26
#define TVX_REG_IRQ 28        /* interrupt control */
#define TVX_REG_ANALOG_OUT 30 /* write: analog output; read: interrupt clear */
#define TVX_REG_ACKNOWLEDGE 30
#define TVX_REG_SPAN 32

#endif

import { localDateTimeValueAt, typedInstant, type Showing } from '../../helpers/localDateTime';
import type { BlockType, ScheduleBlockInput } from '../../repository/records';
import { defaultBlockTitle } from './blockTypes';

export interface BlockFormValues {
  /** The groomer's id; empty for the whole shop. */
  staffId: string;
  blockType: BlockType;
  title: string;
  note: string;
  /** Date-and-time input texts. */
  from: string;
  until: string;
  /** Which showing of each is meant, where the clock shows that time twice. */
  fromShowing?: Showing | undefined;
  untilShowing?: Showing | undefined;
}

export const blockSentences = {
  closureForOneMember: 'Shop closures apply to the whole shop, not one staff member.',
  unreadableTimes: 'Enter the date and time the block starts and ends.',
} as const;

/** Blocked time over today's lunch hour, for the whole shop. */
export function initialBlockForm(today = new Date()): BlockFormValues {
  return {
    staffId: '',
    blockType: 'blocked',
    title: '',
    note: '',
    from: localDateTimeValueAt(0, 12, today),
    until: localDateTimeValueAt(0, 13, today),
  };
}

/** A changed type; a shop closure always covers the whole shop. */
export function withBlockType(values: BlockFormValues, blockType: BlockType): BlockFormValues {
  return { ...values, blockType, staffId: blockType === 'shop_closure' ? '' : values.staffId };
}

/**
 * The block to store, or the sentence that stops it on the page. Whether the
 * block ends after it starts is the repository's check, so the sentence is the
 * same in the desktop and the demo.
 */
export function readBlockForm(values: BlockFormValues): { input: ScheduleBlockInput } | { error: string } {
  const closure = values.blockType === 'shop_closure';
  if (closure && values.staffId !== '') return { error: blockSentences.closureForOneMember };
  const starts = typedInstant(values.from, values.fromShowing, blockSentences.unreadableTimes);
  if ('error' in starts) return starts;
  const ends = typedInstant(values.until, values.untilShowing, blockSentences.unreadableTimes);
  if ('error' in ends) return ends;
  const title = values.title.trim();
  const note = values.note.trim();
  return {
    input: {
      ...(closure || values.staffId === '' ? {} : { staffId: values.staffId }),
      blockType: values.blockType,
      title: title === '' ? defaultBlockTitle(values.blockType) : title,
      startsAt: starts.instant,
      endsAt: ends.instant,
      ...(note === '' ? {} : { notes: note }),
    },
  };
}

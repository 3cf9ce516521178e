import type { GroomingDraftUpdate, GroomingNoteFields } from '../repository/records';

export const draftTextFields = [
  'haircutStyle',
  'blade',
  'guard',
  'products',
  'shampoo',
  'coatCondition',
  'behavior',
  'ownerRequest',
  'groomingNotes',
  'internalNotes',
] as const;

export type DraftTextField = (typeof draftTextFields)[number];

export type GroomingDraftForm = Record<DraftTextField, string> & {
  beforePhotoIds: string[];
  afterPhotoIds: string[];
};

type DraftLike = GroomingNoteFields & { beforePhotoIds?: string[] | undefined; afterPhotoIds?: string[] | undefined };

/** The form of a stored draft (or a finished record); missing values are empty. */
export function draftForm(draft: DraftLike | null | undefined): GroomingDraftForm {
  const texts = Object.fromEntries(draftTextFields.map((field) => [field, draft?.[field] ?? ''])) as Record<DraftTextField, string>;
  return { ...texts, beforePhotoIds: [...(draft?.beforePhotoIds ?? [])], afterPhotoIds: [...(draft?.afterPhotoIds ?? [])] };
}

/** The whole form, every text as typed. */
export const draftUpdate = (form: GroomingDraftForm): GroomingDraftUpdate => ({ ...form });

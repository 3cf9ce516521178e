import { groomingNoteFields, type GroomingDraftUpdate, type GroomingNoteField, type GroomingNoteFields } from '../repository/records';

export type GroomingDraftForm = Record<GroomingNoteField, string> & {
  beforePhotoIds: string[];
  afterPhotoIds: string[];
};

type DraftLike = GroomingNoteFields & { beforePhotoIds?: string[] | undefined; afterPhotoIds?: string[] | undefined };

/** The form of a stored draft (or a finished record); missing values are empty. */
export function draftForm(draft: DraftLike | null | undefined): GroomingDraftForm {
  const texts = Object.fromEntries(groomingNoteFields.map((field) => [field, draft?.[field] ?? ''])) as Record<GroomingNoteField, string>;
  return { ...texts, beforePhotoIds: [...(draft?.beforePhotoIds ?? [])], afterPhotoIds: [...(draft?.afterPhotoIds ?? [])] };
}

/** The whole form, every text as typed. */
export const draftUpdate = (form: GroomingDraftForm): GroomingDraftUpdate => ({ ...form });

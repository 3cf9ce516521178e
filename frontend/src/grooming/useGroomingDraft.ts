// The workbench's draft of the selected visit. It is filled from the stored
// draft once per visit, and afterwards only from the answer of this screen's
// own save, complete or "Use last groom": refreshes caused by anything else
// keep what the groomer typed and the photos staged so far, so they do not
// fetch the draft again.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useRepository } from '../repository/TolvaneProvider';
import type { GroomingNoteField } from '../repository/records';
import { draftForm, type GroomingDraftForm } from './groomingDraftForm';

export interface GroomingPhoto {
  id: string;
  name: string;
  sizeBytes: number;
  category: 'before' | 'after';
}

interface DraftState {
  appointmentId: string;
  form: GroomingDraftForm;
  photos: GroomingPhoto[];
}

const photoList = (category: GroomingPhoto['category']) => (category === 'before' ? 'beforePhotoIds' : 'afterPhotoIds');

export function useGroomingDraft(appointmentId: string) {
  const { repository } = useRepository();
  const [state, setState] = useState<DraftState>();
  const filledFor = useRef<string | undefined>(undefined);

  const refill = useCallback((forId: string, source: Parameters<typeof draftForm>[0]) => {
    filledFor.current = forId;
    setState({ appointmentId: forId, form: draftForm(source), photos: [] });
  }, []);

  useEffect(() => {
    if (appointmentId === '') return;
    let current = true;
    const fillOnce = (source: Parameters<typeof draftForm>[0]) => {
      if (current && filledFor.current !== appointmentId) refill(appointmentId, source);
    };
    repository.getGroomingDraft(appointmentId).then(fillOnce, () => fillOnce(null));
    return () => {
      current = false;
    };
  }, [repository, appointmentId, refill]);

  const setField = useCallback((field: GroomingNoteField, value: string) => {
    setState((current) => current && { ...current, form: { ...current.form, [field]: value } });
  }, []);

  const addPhotos = useCallback((added: GroomingPhoto[]) => {
    setState((current) => {
      if (current === undefined) return current;
      const form = { ...current.form };
      for (const photo of added) form[photoList(photo.category)] = [...form[photoList(photo.category)], photo.id];
      return { ...current, form, photos: [...current.photos, ...added] };
    });
  }, []);

  const removePhoto = useCallback((photo: GroomingPhoto) => {
    setState((current) => {
      if (current === undefined) return current;
      const list = photoList(photo.category);
      return {
        ...current,
        form: { ...current.form, [list]: current.form[list].filter((id) => id !== photo.id) },
        photos: current.photos.filter((kept) => kept.id !== photo.id),
      };
    });
  }, []);

  const shown = state !== undefined && state.appointmentId === appointmentId ? state : undefined;
  return { form: shown?.form, photos: shown?.photos ?? [], setField, addPhotos, removePhoto, refill };
}

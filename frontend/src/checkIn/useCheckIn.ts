// The check-in screen's state: the queue from the floor, the arrival shown
// with its pet's previous groom, its form, the before photos and the submit.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { useHeldAction } from '../components/useHeldAction';
import { useRepository } from '../repository/TolvaneProvider';
import { useAsyncData } from '../repository/useAsyncData';
import type { ShopFloor } from '../visits/useShopFloor';
import { activeWarnings } from '../visits/visitFacts';
import { arrivalOf, buildArrivalQueue, previousGroomOf, type Arrival } from './arrivalQueue';
import { fillCheckInForm, toCheckInInput, withPreviousGroom, type CheckInFormValues } from './checkInForm';
import type { StagedImage } from '../visits/stageImageFiles';
import { failureSentence, saveFailedSentence } from '../helpers/failureSentence';
import { missingCheckInField } from './requiredCheckInFields';

export interface Notices {
  error?: string | undefined;
  success?: string | undefined;
}

/** The pet's grooms read for its previous groom: the newest two, one of which may be this visit's. */
const previousGroomPage = { pageSize: 2 };

export function useCheckIn(floor: ShopFloor | undefined, linkedId: string | null) {
  const { repository, refresh, revision } = useRepository();
  const [selectedId, setSelectedId] = useState(linkedId ?? '');
  const [form, setForm] = useState<CheckInFormValues>();
  const [filledFor, setFilledFor] = useState<string>();
  const [photos, setPhotos] = useState<StagedImage[]>([]);
  const [notices, setNotices] = useState<Notices>({});
  const { busy: saving, run } = useHeldAction();
  // The visit this screen just checked in reads as checked in at once, before the reload brings its status.
  const [checkedInHere, setCheckedInHere] = useState<string>();
  const [acknowledged, setAcknowledged] = useState(false);

  const queue = useMemo(() => (floor === undefined ? [] : buildArrivalQueue(floor, new Date())), [floor]);

  useEffect(() => {
    if (selectedId === '' && queue.length > 0) setSelectedId(queue[0]!.appointment.id);
  }, [selectedId, queue]);

  const arrival: Arrival | undefined = useMemo(() => {
    if (floor === undefined || selectedId === '') return undefined;
    const appointment =
      queue.find((each) => each.appointment.id === selectedId)?.appointment ??
      floor.visits.find((candidate) => candidate.id === selectedId);
    return appointment === undefined ? undefined : arrivalOf(floor, appointment);
  }, [floor, queue, selectedId]);
  const shownPetId = arrival?.pet.id ?? '';
  const grooms = useAsyncData(
    () => (shownPetId === '' ? Promise.resolve(undefined) : repository.listGroomingRecords(shownPetId, previousGroomPage)),
    [repository, shownPetId],
    [revision],
  );
  const shown: Arrival | undefined = useMemo(
    () => arrival && { ...arrival, previousGroom: previousGroomOf(grooms.data?.items ?? [], arrival.appointment) },
    [arrival, grooms.data],
  );

  // Another visit gets a fresh form, and its warnings must be acknowledged anew.
  useEffect(() => {
    if (shown === undefined || shown.appointment.id === filledFor) return;
    setForm(fillCheckInForm(shown, new Date()));
    setFilledFor(shown.appointment.id);
    setPhotos([]);
    setNotices({});
    setAcknowledged(false);
  }, [shown, filledFor]);

  const warningsPending = shown !== undefined && activeWarnings(shown.pet).length > 0 && !acknowledged;
  const checkedIn = shown !== undefined && (shown.appointment.status === 'checked_in' || shown.appointment.id === checkedInHere);

  const submit = useCallback(async () => {
    // "Checked in" keeps the keyboard after the check-in, so an Enter there, or in a field, does nothing.
    if (shown === undefined || form === undefined || checkedIn) return;
    if (warningsPending) {
      setNotices({ error: 'Review and acknowledge the pet warnings before check-in.' });
      return;
    }
    const problem = missingCheckInField(form);
    if (problem !== undefined) {
      setNotices({ error: problem });
      return;
    }
    await run(async () => {
      setNotices({});
      try {
        await repository.checkInAppointment(shown.appointment.id, toCheckInInput(form, photos.map((photo) => photo.id)));
        setCheckedInHere(shown.appointment.id);
        setNotices({ success: `${shown.pet.name} is checked in and in the grooming queue.` });
        refresh();
      } catch (failure) {
        setNotices({ error: failureSentence(failure, saveFailedSentence) });
      }
    });
  }, [shown, form, checkedIn, warningsPending, photos, repository, refresh, run]);

  const usePreviousGroom = useCallback(() => {
    const groom = shown?.previousGroom;
    if (groom === undefined) return;
    setForm((current) => current && withPreviousGroom(current, groom));
    setNotices({ success: 'Last groom details copied into this check-in for review.' });
  }, [shown]);

  return {
    queue,
    shown,
    // The form shows once it belongs to the shown visit.
    form: shown !== undefined && filledFor === shown.appointment.id ? form : undefined,
    setForm,
    photos,
    setPhotos,
    notices,
    setNotices,
    saving,
    checkedIn,
    acknowledged,
    setAcknowledged,
    warningsPending,
    select: setSelectedId,
    submit,
    usePreviousGroom,
  };
}

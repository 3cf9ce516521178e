// What a card carries when it is dragged to a lane: the appointment, and where
// on the card the pointer took hold of it. The browser draws the card's ghost
// at that same distance from the pointer, so the drop subtracts it and the
// card lands where its ghost was seen, not where the pointer is.
import type { DragEvent } from 'react';

/** The drag data type that carries an appointment from a card to a lane. */
export const appointmentDragType = 'application/x-tolvane-appointment';

export interface AppointmentDrag {
  appointmentId: string;
  /** Pixels from the card's top edge down to the pointer when the drag began. */
  grabOffset: number;
}

export function startAppointmentDrag(event: DragEvent<HTMLElement>, appointmentId: string): void {
  const grabOffset = event.clientY - event.currentTarget.getBoundingClientRect().top;
  const drag: AppointmentDrag = { appointmentId, grabOffset: Number.isFinite(grabOffset) ? grabOffset : 0 };
  event.dataTransfer.setData(appointmentDragType, JSON.stringify(drag));
  event.dataTransfer.effectAllowed = 'move';
}

/** The dragged appointment, or undefined when the drop carries none (a file, text, another page's data). */
export function readAppointmentDrag(data: DataTransfer): AppointmentDrag | undefined {
  let drag: unknown;
  try {
    drag = JSON.parse(data.getData(appointmentDragType));
  } catch {
    return undefined;
  }
  if (typeof drag !== 'object' || drag === null) return undefined;
  const { appointmentId, grabOffset } = drag as Record<string, unknown>;
  if (typeof appointmentId !== 'string' || appointmentId === '') return undefined;
  return { appointmentId, grabOffset: typeof grabOffset === 'number' && Number.isFinite(grabOffset) ? grabOffset : 0 };
}
